/*
 * Runs Generator::createWorld with small test generators and checks the resulting world: its
 * stores, first layer contents, textures, memory estimate and crash breadcrumb, as well as the
 * exceptions for maps that cannot be made. The fixture's create() makes an empty World and hands
 * it to the generator with a config from configOf. The checks then fetch layers through the update
 * service by name, resolution and position {0, 0}, and read their rows back.
 */
#include "Graphics/Terrain/NormalsTexture.h"
#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Platform/Kit/gl/TextureBase.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Generators/WorldCost.h"
#include "Simulation/Worlds/World.h"
#include "Support/GLTest.h"
#include "Support/Reports.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"
#include "Util/Sentry.h"

#include <epoxy/gl.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace Simulation::Worlds;
using namespace Simulation::Data;
using Generators::Generator;

// Land that tells which position made a cell: x + 1000 y; rainfall 0.3
// everywhere when the generator supplies it.
class PositionGenerator : public Generator {
public:
    WaterFormat waterCell(const Config::Root&, glm::ivec2 position) override {
        return Generators::landCell(float(position.x) + 1000.0f * float(position.y));
    }
    // The additional layer is never updated: it shows which position came last.
    AdditionalFormat additionalCell(const Config::Root&, glm::ivec2 position) override {
        AdditionalFormat cell;
        cell.values[0] = unsigned(position.x);
        cell.values[1] = unsigned(position.y);
        return cell;
    }
    RainfallFormat rainfallCell(const Config::Root&, glm::ivec2) override {
        RainfallFormat cell;
        cell.values.fill(0.3f);
        return cell;
    }
};

// Runs out of host memory while filling the grids.
class HungryGenerator : public Generator {
public:
    // The exception leaves from the middle of filling the grids, so createWorld has to handle
    // running out of memory after work has begun.
    WaterFormat waterCell(const Config::Root&, glm::ivec2) override { throw std::bad_alloc(); }
};

class CreateWorldTest : public GLTest {
protected:
    // Relies on the declaration order of the members: the temporary folder first, then the
    // variable naming it, then the settings.
    CreateWorldTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}
    // Making a world can change the process-wide parameters, so the defaults are put back for the
    // next test.
    ~CreateWorldTest() override { simulationParameters() = SimulationParameters(); }

    // dimensions counts map units, not cells; the other settings keep their defaults.
    static Config::Root configOf(glm::ivec2 dimensions, int resolution) {
        Config::Root config;
        config.setup.dimensions = dimensions;
        config.setup.resolution = resolution;
        return config;
    }

    // If createWorld throws, the unique_ptr destroys the half-made world while the exception
    // passes on to the test. The settings belong to the fixture and outlive the worlds made from
    // them.
    std::unique_ptr<World> create(Generator& generator, const Config::Root& config) {
        auto world = std::make_unique<World>(*settings);
        generator.createWorld(*world, config);
        return world;
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

using Row = Array2D<std::array<float, 4>>;

// Fits layers whose rows hold four floats per cell; a row of another format needs its own array
// type, as the additional layer does below.
Row readRow(World& world, const std::string& name, unsigned row) {
    const auto layer = world.updateService->findLayer(name, world.resolution, {0, 0}).layer;
    return Row(layer->readRow(row));
}

// Every byte of every cell of a row is zero.
bool rowIsZero(World& world, const std::string& name, unsigned row) {
    const auto layer = world.updateService->findLayer(name, world.resolution, {0, 0}).layer;
    const auto values = layer->readRow(row);
    for (int y = 0; y < values->size.y; ++y)
        for (int x = 0; x < values->size.x; ++x) {
            // Comparing raw bytes works for any cell format. It is also stricter than comparing
            // floats: -0.0f equals 0 but has a byte that is not zero.
            const std::byte* cell = values->getClamped({x, y});
            if (std::any_of(cell, cell + values->elementSize, [](std::byte b) { return b != std::byte{0}; }))
                return false;
        }
    return true;
}

// Asks by texture id, so nothing has to be bound and the current GL bindings stay as they are.
glm::ivec3 volumeSize(const Kit::gl::TextureBase& texture) {
    glm::ivec3 size;
    glGetTextureLevelParameteriv(texture.getId(), 0, GL_TEXTURE_WIDTH, &size.x);
    glGetTextureLevelParameteriv(texture.getId(), 0, GL_TEXTURE_HEIGHT, &size.y);
    glGetTextureLevelParameteriv(texture.getId(), 0, GL_TEXTURE_DEPTH, &size.z);
    return size;
}

glm::vec4 borderOf(const Kit::gl::TextureBase& texture) {
    glm::vec4 border;
    // GL writes four floats from this address, which fills the whole vec4.
    glGetTextureParameterfv(texture.getId(), GL_TEXTURE_BORDER_COLOR, &border.x);
    return border;
}

TEST_F(CreateWorldTest, MakesEveryStoreAndFillsTheFirstLayers) {
    const std::vector<std::string> standard{
        "water",    "lava",        "waterOffset", "plants",     "trees",      "shrubs",        "animals",
        "rockProperties", "biodiversity", "measures", "debugOutput", "biome", "rainfall", "additional",
        "landHeight", "ice",       "iceActivation", "temperature", "flood",     "sentinals"};
    struct Case {
        glm::ivec2 map;
        int resolution;
        bool generatesRainfall;
    };
    // Reported texts accumulate for the whole process, so those already there are set aside before
    // the worlds are made.
    const std::set<std::string> reportedBefore = Util::reportedAssertTexts();
    for (const Case& c : {Case{{64, 64}, 1, false}, Case{{128, 128}, 16, true}, Case{{100, 60}, 16, false},
                          Case{{100, 60}, 1, true}, Case{{64, 64}, 16, true}, Case{{128, 128}, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.map.x) + "x" + std::to_string(c.map.y) + " at R " +
                     std::to_string(c.resolution));
        PositionGenerator generator;
        generator.generatesRainfall = c.generatesRainfall;
        auto world = create(generator, configOf(c.map, c.resolution));
        // Integer division drops partial cells: 100 by 60 at resolution 16 gives 6 by 3 cells,
        // with 4 columns and 12 rows of map units left over.
        const glm::ivec2 size = c.map / c.resolution;
        ASSERT_EQ(world->size, size);
        // Together with the lookup of each name, the equal count shows that no store beyond the
        // list was made. A newly registered store has to be added to the list.
        EXPECT_EQ(world->getStores().size(), standard.size());
        for (const std::string& name : standard)
            EXPECT_NE(world->updateService->findStore(name), nullptr) << name;
        EXPECT_TRUE(world->missingStores().empty());

        // Each cell holds its last position: width 100 at R 16 ends with
        // position 96 in cell 5.
        const auto additional = world->updateService->findLayer("additional", c.resolution, {0, 0}).layer;
        const auto positions = Array2D<std::array<std::uint32_t, 4>>(additional->readRow(0));
        // The first, last and middle cells; the last one is where leftover positions end up.
        for (const glm::ivec2 cell : {glm::ivec2(0, 0), size - 1, size / 2}) {
            // Positions advance by the resolution, and those past the last whole cell go into that
            // cell and overwrite it. For height 60 at resolution 16, position 48 would be row 3
            // but lands in row 2, the last one; row 1 keeps position 16.
            const auto lastPosition = [&](int cell, int cells, int map) {
                return cell == cells - 1 ? (map - 1) / c.resolution * c.resolution : cell * c.resolution;
            };
            const glm::ivec2 last{lastPosition(cell.x, size.x, c.map.x), lastPosition(cell.y, size.y, c.map.y)};
            EXPECT_EQ(positions.at(cell)[0], std::uint32_t(last.x)) << "cell " << cell.x << "," << cell.y;
            EXPECT_EQ(positions.at(cell)[1], std::uint32_t(last.y)) << "cell " << cell.x << "," << cell.y;
        }

        const Row lava = readRow(*world, "lava", 2);
        for (const glm::ivec2 cell : {glm::ivec2(0, 0), size - 1})
            EXPECT_EQ(lava.at(cell), (std::array<float, 4>{0.0f, 0.0f, -16.0f, 0.0f}));
        // These rows, like the others read here, show the state straight after creation, so they
        // are read before the update at the end of the loop body.
        EXPECT_TRUE(rowIsZero(*world, "flood", 0));
        EXPECT_TRUE(rowIsZero(*world, "iceActivation", 0));

        // Supplied rainfall stays; otherwise the preset fills the zeros.
        const auto rainfall = world->updateService->findLayer("rainfall", c.resolution, {0, 0}).layer;
        // The stored rainfall row is converted to seasonal values first; the tolerance of 1e-3
        // below leaves room for what that loses.
        const auto seasons = Layers::RainfallFormat::convertSeasonRow(*rainfall->readRow(0));
        if (c.generatesRainfall)
            EXPECT_NEAR(seasons.at({0, 0})[0], 0.3f, 1e-3f);
        else
            EXPECT_GT(std::max({seasons.at({0, 0})[0], seasons.at({0, 0})[1], seasons.at({0, 0})[2]}), 0.0f);

        const auto rockDepths = world->findNamedLayer("rockDepths");
        const auto normals = world->findNamedLayer("normals");
        ASSERT_TRUE(rockDepths && normals);
        // The rock volume has its 256 levels on the second axis, so the map's y becomes the third.
        // The normals keep x and y and have two layers.
        EXPECT_EQ(volumeSize(*rockDepths), glm::ivec3(size.x, 256, size.y));
        EXPECT_EQ(borderOf(*rockDepths), glm::vec4(0.0f));
        EXPECT_EQ(volumeSize(*normals), glm::ivec3(size.x, size.y, 2));
        // The border is the straight-up normal, the value of level ground.
        EXPECT_EQ(borderOf(*normals), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
        EXPECT_NE(world->objects, nullptr);

        // What the world was refused or made by covers every layer it made.
        std::uint64_t made = Graphics::Terrain::rockDepthsTextureBytes(size) +
                             Graphics::Terrain::normalsTextureBytes(size);
        // Each store's layers are counted by its own layer kind (a few bytes of
        // measures aside), so a store added without one is caught here.
        for (const auto& [name, store] : world->getStores()) {
            // Adds up what the stores really hold on top of the two textures, for the comparison
            // with the estimate.
            made += store->memoryUsage();
            // The size of one layer times the number of entries, with at least one entry assumed
            // so that a store still empty is compared too. The extra 64 KiB covers the few bytes
            // outside the layers.
            EXPECT_GE(store->layerMemoryUsage() * std::max<std::uint64_t>(store->entryCount(), 1) + 64 * 1024,
                      store->memoryUsage())
                << name;
        }
        // The estimate must not fall below what was made, or a world could pass the memory check
        // and then run out while being built.
        EXPECT_GE(Generators::WorldCost::of(configOf(c.map, c.resolution)).graphicsBytes, made);
        // Runs the stores once more, so that a fault in an update is among the texts examined
        // after the loop.
        world->update();
    }
    // A store whose first update comes before an input it reads is made runs
    // again later; no fault is reported for it (texts reported by earlier
    // tests in this process aside).
    for (const std::string& text : Util::reportedAssertTexts())
        if (!reportedBefore.count(text))
            EXPECT_EQ(text.find("Store cannot make the layer"), std::string::npos) << text;
}

TEST_F(CreateWorldTest, OptionalStoresComeFromTheFactoriesOnce) {
    PositionGenerator generator;
    auto world = create(generator, configOf({256, 128}, 4));
    world->addStore("riverLength");
    // The second request must change nothing, which the single entry in optionalStores confirms.
    world->addStore("riverLength");
    EXPECT_EQ(world->optionalStores, std::vector<std::string>{"riverLength"});
    const Stores::Store& store = world->updateService->getStore("riverLength");
    EXPECT_EQ(store.getResolutions(), std::set<std::int32_t>{4});
    // The map of 256 by 128 at resolution 4 gives 64 by 32 cells; an added store takes its size
    // and resolution from the world.
    EXPECT_EQ(store.getSize(), glm::ivec2(64, 32));

    const std::size_t before = world->getStores().size();
    // No factory has this name. The request is reported and leaves the stores as they were,
    // without an exception.
    world->addStore("lakes");
    EXPECT_EQ(world->getStores().size(), before);
    const auto texts = Util::reportedAssertTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("Store factory not found") != std::string::npos;
    }));
}

// The reporter drops breadcrumbs until it is started, so it is started here;
// the size is the world's in cells, not the map's.
TEST_F(CreateWorldTest, LeavesTheWorldSizeAsABreadcrumbForCrashReports) {
    TempFolder reports;
    Util::Sentry& sentry = Util::Sentry::instance();
    // Closes the reporter even when an ASSERT returns early. It is declared after the folder and
    // so destroyed before it, which means the reporter is closed while its folder still exists.
    struct Closed {
        ~Closed() { Util::Sentry::instance().close(); }
    } closedOnEveryPath;
    sentry.init({"", reports.path()});
    PositionGenerator generator;
    // The world is dropped at once, as the breadcrumb is left while it is being made. 100 / 16 and
    // 60 / 16 truncate to the 6x3 expected below.
    create(generator, configOf({100, 60}, 16));
    // Breadcrumbs reach the disk as part of a report, so one is written here, with a text that
    // identifies it among the others.
    sentry.captureException("assert_failed", "after the world");
    const auto written = readReports(reports.path());
    // Other reports may be written on the way; the one made after the world
    // carries every breadcrumb so far.
    const auto last = std::find_if(written.begin(), written.end(),
                                   [](const std::string& report) { return contains(report, "after the world"); });
    // Has to stop the test on failure, because the next check dereferences the iterator.
    ASSERT_NE(last, written.end());
    EXPECT_TRUE(contains(*last, "\"type\":\"default\",\"category\":\"info\",\"message\":\"map size 6x3\""))
        << *last;
}

TEST(StoreFactories, AreListedInKeyOrder) {
    // A new optional store must be added here in its sorted place.
    EXPECT_EQ(Generator::storeFactoryNames(), (std::vector<std::string>{"coastline", "riverLength"}));
}

TEST_F(CreateWorldTest, WhatCannotBeMadeIsRefusedAndTheNextWorldIsMade) {
    HungryGenerator hungry;
    try {
        // The std::bad_alloc thrown by waterCell must arrive as WorldOutOfMemoryException with the
        // fixed message, since callers show that text.
        create(hungry, configOf({64, 64}, 1));
        ADD_FAILURE() << "no exception";
    } catch (const Generators::WorldOutOfMemoryException& error) {
        EXPECT_STREQ(error.what(), Generator::outOfMemoryMessage);
    }
    PositionGenerator generator;
    // Wider than any volume the land could be drawn from.
    try {
        create(generator, configOf({65536, 16}, 1));
        ADD_FAILURE() << "no exception";
    } catch (const Generators::WorldOutOfMemoryException& error) {
        // This refusal names the size in cells, which at resolution 1 equals the map size.
        EXPECT_NE(std::string(error.what()).find("This world is 65536 × 16 cells"), std::string::npos)
            << error.what();
    }
    try {
        // 8 / 16 truncates to 0, so the world would have no column at all.
        create(generator, configOf({8, 40}, 16));
        ADD_FAILURE() << "no exception";
    } catch (const Generators::WorldOutOfMemoryException&) {
        // The out-of-memory type is caught first to tell it from the general exception expected
        // here, whose message names the map size.
        ADD_FAILURE() << "a map without a whole cell is no lack of memory";
    } catch (const ::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("8x40"), std::string::npos) << error.what();
    }
    // After three refusals with the same settings a normal world must still come out complete, so
    // a failed attempt may leave nothing behind that blocks the next.
    auto world = create(generator, configOf({64, 64}, 1));
    EXPECT_EQ(world->size, glm::ivec2(64, 64));
    EXPECT_TRUE(world->missingStores().empty());
}

} // namespace
