/*
 * Checks what a save takes from a live world and how it fails when a layer is absent or has the
 * wrong cell size. The fixture builds a 6 by 5 world over passive stores and makes their layers.
 * The main test then fills those layers with values that tell element and cell apart, takes a
 * snapshot with SaveData::fromWorld and compares it with the same formulas. It also sends the
 * world through a file and back. The failure tests write no contents, since they only look at the
 * exception that fromWorld throws.
 */
#include "Simulation/Data/WaterWorld.h"

#include "Simulation/Data/Layers/Biomes/Additional.h"
#include "Simulation/Data/Layers/Biomes/Biome.h"
#include "Simulation/Data/Layers/Flood.h"
#include "Simulation/Data/Layers/Ice.h"
#include "Simulation/Data/Layers/Rainfall.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Worlds/Serialisation/Exception.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <bit>

namespace {

using namespace Simulation::Data;
using Simulation::Worlds::Serialisation::SaveData;
using Simulation::Worlds::Serialisation::writeWorldFile;
using WaterWorldSupport::StandInStore;

// A store that has made no layer yet.
class LayerlessStore : public StandInStore<Layers::Ice> {
public:
    using StandInStore::StandInStore;
    // Since no layer is ever made, the layer class of the base does not matter, and this one class
    // can stand under any of the store names.
    std::shared_ptr<Layers::Layer> createLayer(int, glm::ivec2, glm::ivec2) override { return nullptr; }
};

// A world holding only the seven layers a save reads, each a passive store
// whose contents the test writes.
class FromWorldTest : public GLTest {
protected:
    FromWorldTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}

    // The world; the store named `layerless` has made no layer, and the water
    // offset may be a layer of the wrong shape.
    void build(const std::string& layerless = "", bool narrowOffset = false) {
        // A test may build more than once: the new world is complete before the assignment
        // destroys the old one.
        world = std::make_unique<Simulation::Worlds::World>(*settings);
        Simulation::Worlds::Config::Root config;
        config.setup.resolution = 1;
        config.setup.dimensions = size;
        world->setConfig(config);
        // The second argument is a null pointer that carries only a type: element_type names the
        // store class to make, and the pointer itself is never followed.
        const auto add = [&](const char* name, auto store) {
            using Store = typename decltype(store)::element_type;
            if (name == layerless)
                world->addOptionalStore(std::make_unique<LayerlessStore>(world->updateService.get(), name, size), false);
            else
                world->addOptionalStore(std::make_unique<Store>(world->updateService.get(), name, size), false);
        };
        add("water", std::unique_ptr<StandInStore<Layers::Water>>());
        // The Flood layer has 8 bytes a cell where the save asks the water offset for 16, so
        // reading it must be refused.
        if (narrowOffset)
            add("waterOffset", std::unique_ptr<StandInStore<Layers::Flood>>());
        else
            add("waterOffset", std::unique_ptr<StandInStore<Layers::WaterOffset>>());
        add("rockProperties", std::unique_ptr<StandInStore<Layers::RockProperties>>());
        add("biome", std::unique_ptr<StandInStore<Layers::Biomes::Biome>>());
        add("additional", std::unique_ptr<StandInStore<Layers::Biomes::Additional>>());
        add("rainfall", std::unique_ptr<StandInStore<Layers::Rainfall>>());
        add("ice", std::unique_ptr<StandInStore<Layers::Ice>>());
        // With all the other layers in place, a failure about a missing layer can only come from
        // the one left out.
        for (const char* name : {"water", "waterOffset", "rockProperties", "biome", "additional", "rainfall", "ice"})
            if (name != layerless)
                layer(name);
    }

    // Makes the store's layer now, as a store that has run once has one.
    std::shared_ptr<Layers::Layer> layer(const char* name) {
        // Called for its effect, with the result dropped: the store makes its layer here, and
        // findLayer then hands out what is there.
        world->updateService->getLayer(name, 1, {0, 0}, false);
        return world->updateService->findLayer(name, 1, {0, 0}).layer;
    }

    // The sides differ, so a mix-up of x and y would show, and both stay below 10, which cellValue
    // relies on.
    const glm::ivec2 size{6, 5};
    // Members are made in this order and destroyed in reverse: the folder exists before the
    // variable names it, the variable is set before the settings are made, and the world goes
    // before the settings it was given.
    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
    std::unique_ptr<Simulation::Worlds::World> world;
};

// Unique for each pair of cell and element while x is below 10 and y * 10 + x below 100: element 7
// at (5, 4) gives 700 + 45 = 745.
float cellValue(glm::ivec2 p, int element) {
    return float(element) * 100.0f + float(p.y * 10 + p.x);
}

// The layers come through a function because the fixture's layer() is protected: the test body may
// call it, this free function may not.
void writeLayers(FromWorldTest& test, const std::function<std::shared_ptr<Layers::Layer>(const char*)>& layer,
                 glm::ivec2 size, bool withIce) {
    Array2D<std::array<float, 16>> water(size, 1);
    Array2D<std::array<float, 4>> offset(size, 1);
    Array2D<std::array<float, 8>> rock(size, 1);
    Array2D<std::array<float, 12>> biome(size, 1);
    Array2D<std::array<std::uint32_t, 16>> additional(size, 1);
    Array2D<std::array<float, 10>> rainfall(size, 1);
    Array2D<std::array<float, 8>> ice(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::ivec2 p{x, y};
            for (int e = 0; e < 16; ++e)
                water.at(p)[e] = cellValue(p, e);
            // cellValue is a whole number, so the added half here and the quarter for the rock
            // tell these layers from the water, and both are exact in a float.
            for (int e = 0; e < 4; ++e)
                offset.at(p)[e] = cellValue(p, e) + 0.5f;
            for (int e = 0; e < 4; ++e)
                rock.at(p)[e] = cellValue(p, e) + 0.25f;
            // These four must survive as bits, not as numbers: the first and third patterns are
            // NaNs and the last is the smallest denormal, which arithmetic or a conversion on the
            // way could alter. The cell number, at most 45, sits in the low bits of the first.
            rock.at(p)[4] = std::bit_cast<float>(0x7FC00000u | std::uint32_t(y * 10 + x));
            rock.at(p)[5] = std::bit_cast<float>(0xC400C400u);
            rock.at(p)[6] = std::bit_cast<float>(0xFF800001u);
            rock.at(p)[7] = std::bit_cast<float>(0x00000001u);
            // Half a step above a multiple of 1/255, to pin down that the value is cut to 8 bits
            // and not rounded up: element 7 at x = 3 is written as 143.5/255 and expected as
            // 143/255.
            for (int e = 0; e < 12; ++e)
                biome.at(p)[e] = (float(e * 20 + x) + 0.5f) / 255.0f;
            // Replaces what the loop wrote: 51/255 is 0.2 and 204/255 is 0.8, the round values
            // expected of the grass.
            biome.at(p)[8] = 51.5f / 255.0f;
            biome.at(p)[9] = 204.5f / 255.0f;
            biome.at(p)[0] = 1.0f;
            // Too large for a signed 32-bit integer, and floats of this size lie 256 apart, so a
            // detour through either would be noticed.
            for (int e = 0; e < 16; ++e)
                additional.at(p)[e] = 0xA0000000u + std::uint32_t(e * 1000 + y * 10 + x);
            // As for the biome, but in steps of 1/65535: element 6 at x = 3 is written as
            // 24003.5/65535 and expected as 24003/65535.
            for (int e = 0; e < 8; ++e)
                rainfall.at(p)[e] = (float(e * 4000 + x) + 0.5f) / 65535.0f;
            rainfall.at(p)[3] = 1.0f;
            // The 7s are fillers that no cell's element 0 can equal, as x stops at 5.
            ice.at(p) = {cellValue(p, 0), cellValue(p, 1), 7.0f, 7.0f, cellValue(p, 4), 7.0f, 0.0f, 0.0f};
        }
    layer("water")->write(water);
    layer("waterOffset")->write(offset);
    layer("rockProperties")->write(rock);
    layer("biome")->write(biome);
    layer("additional")->write(additional);
    layer("rainfall")->write(rainfall);
    if (withIce)
        layer("ice")->write(ice);
    (void)test;
}

TEST_F(FromWorldTest, EverySavedQuantityComesFromItsLayerElement) {
    build();
    writeLayers(*this, [this](const char* name) { return layer(name); }, size, true);
    world->config.time.displaySeason = 2;
    world->config.rainfall.rainfallAdvancedMode = true;
    world->config.time.gameTime = Util::Time::fromDays(900);
    world->config.name = "Saved";
    world->setPaused(true);
    const auto data = SaveData::fromWorld(*world);
    EXPECT_TRUE(data.paused);
    EXPECT_EQ(data.dimensions, size);
    EXPECT_EQ(data.resolution, 1);
    EXPECT_EQ(data.displaySeason, 2) << "saved with its real value";
    EXPECT_TRUE(data.rainfallAdvancedMode);
    // 900 days are 2.5 years because a year counts 360 days here.
    EXPECT_DOUBLE_EQ(data.gameYearsElapsed, 2.5);
    EXPECT_EQ(data.name, "Saved");
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::ivec2 p{x, y};
            // Pairs each saved array with the value written to its source element; the references
            // stay valid because data outlives the loop.
            const struct {
                const SaveData::FloatArray& array;
                float value;
            } rows[] = {
                {data.landHeights, cellValue(p, 0)},     {data.waterHeights, cellValue(p, 1)},
                {data.flow0, cellValue(p, 4)},           {data.flow3, cellValue(p, 7)},
                {data.groundWater, cellValue(p, 9)},     {data.floodSediment, cellValue(p, 12)},
                {data.sediment, cellValue(p, 13)},       {data.floodHeight, cellValue(p, 14)},
                {data.offsetX, cellValue(p, 0) + 0.5f},  {data.flipTriangles, cellValue(p, 2) + 0.5f},
                {data.dirtDepth, cellValue(p, 1) + 0.25f}, {data.rockDepth, cellValue(p, 3) + 0.25f},
                {data.biomes[0].id, 1.0f},               {data.biomes[1].underlayColour, float(7 * 20 + x) / 255.0f},
                {data.grassColour, 0.2f},                {data.grassCoverage, 0.8f},
                {data.rainfallArrays[3], 1.0f},          {data.rainfallArrays[6], float(6 * 4000 + x) / 65535.0f},
                {data.ice, cellValue(p, 0)},             {data.iceSediment, cellValue(p, 1)},
                {data.iceDisplayHeight, cellValue(p, 4)},
            };
            for (std::size_t i = 0; i < std::size(rows); ++i)
                EXPECT_FLOAT_EQ(rows[i].array.at(p), rows[i].value) << "row " << i << " at " << x << "," << y;
            // Compared as bits because a NaN is unequal even to itself, so a float comparison
            // would fail on a correct copy.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(data.rockLayers[0].at(p)), 0x7FC00000u | std::uint32_t(y * 10 + x));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(data.rockLayers[1].at(p)), 0xC400C400u);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(data.rockLayers[2].at(p)), 0xFF800001u);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(data.rockLayers[3].at(p)), 0x00000001u);
            EXPECT_EQ(data.biomeAdditional[13].at(p), 0xA0000000u + std::uint32_t(13000 + y * 10 + x));
        }

    // The developer page's world-only file, with a tag of its own appended.
    std::vector<Util::Serialisation::NBT::TagPtr> extra;
    // The added tag must not keep the file from being read back.
    extra.push_back(std::make_unique<Util::Serialisation::NBT::TagInt>("note", 5));
    writeWorldFile(*world, home / "test.dhs", std::move(extra));
    const auto read = Simulation::Worlds::Serialisation::readWorldFile(home / "test.dhs");
    // The last cell, whose land height is 45, stands for the whole array.
    EXPECT_EQ(read.landHeights.at({5, 4}), data.landHeights.at({5, 4}));
    EXPECT_EQ(read.displaySeason, 2);
}

TEST_F(FromWorldTest, AMissingLayerFailsWithItsName) {
    const struct {
        const char* store;
        const char* message;
    } cases[] = {
        {"water", "missing water layer"},
        {"waterOffset", "missing water offset layer"},
        {"rockProperties", "missing rock properties layer"},
        {"biome", "missing biome layer"},
        {"additional", "missing biome additional layer"},
        {"rainfall", "missing rainfall layer"},
        {"ice", "missing ice layer"},
    };
    for (const auto& [store, message] : cases) {
        build(store);
        try {
            SaveData::fromWorld(*world);
            // Reached only if fromWorld returns without throwing.
            ADD_FAILURE() << "saved without " << store;
        } catch (const Simulation::Worlds::Serialisation::Exception& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST_F(FromWorldTest, ALayerOfTheWrongShapeIsRefused) {
    build("", true);
    try {
        SaveData::fromWorld(*world);
        ADD_FAILURE() << "saved a narrow water offset";
    } catch (const ::Exception& error) {
        // 16 bytes are the four floats a cell that writeLayers gives the water offset.
        EXPECT_EQ(std::string(error.what()), "Requested dataSize 16 does not match 8");
    }
}

} // namespace
