// Animals and plants made from a world the game's own generator made and
// stepped: the layers the passes wrote go into the object jobs as the fetch
// would hand them over, and each species must turn up in its kind of place.
#include "JobWorld.h"

#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Objects/Components/Coloured.h"
#include "Simulation/Objects/Components/DrawCoordinates.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Generators/SpeciesGenerateJobs.h"
#include "Simulation/Objects/Generators/TreeGenerateJob.h"
#include "Simulation/Worlds/GeneratedWorld.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <glm/common.hpp>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

namespace Components = Simulation::Objects::Components;
namespace Generators = Simulation::Objects::Generators;
namespace Layout = Simulation::Data::Layers::Layout;
using Simulation::Objects::Type;

constexpr glm::ivec2 worldSize{256, 256};

class GeneratedWorldObjectsTest : public GLTest {
protected:
    GeneratedWorldObjectsTest()
        : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}

    void makeWorld(const char* generator) {
        world.reset();
        world = GeneratedWorldSupport::makeGeneratedWorld(*settings, {generator, 0}, worldSize);
        water = Simulation::Data::Array2D<Simulation::Data::Layers::WaterRow0>(
            world->getLayer("water", 1, {0, 0})->readRow(0));
    }

    // The objects world over the same land: the world's heights in the
    // objects' height cache.
    void giveHeights(JobWorld& objects) const {
        objects.registry.heightCache->setWater(Simulation::Data::Array2D<Simulation::Data::Layers::WaterRow0>(
            world->getLayer("water", 1, {0, 0})->readRow(0)));
        objects.registry.heightCache->setWaterOffset(
            Simulation::Data::Array2D<Simulation::Data::Layers::WaterOffsetFormat>(
                world->getLayer("waterOffset", 1, {0, 0})->readRow(0)));
    }

    // The water row of the cell under an object.
    std::array<float, 4> waterUnder(const Entities::Handle& object) const {
        const glm::vec3 at = object.get<Components::Location>().position.world();
        const glm::ivec2 cell = glm::clamp(glm::ivec2(glm::floor(glm::vec2(at.x, at.z))), glm::ivec2(0), worldSize - 1);
        return water.at(cell).values;
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
    std::unique_ptr<Simulation::Worlds::World> world;
    std::string madeOf;
    Simulation::Data::Array2D<Simulation::Data::Layers::WaterRow0> water;
};

std::unique_ptr<Simulation::Objects::Generator> speciesGenerator(Simulation::Objects::Registry& registry, Type type,
                                                                 float perHectare) {
    using Job = Generators::AnimalGenerateJob;
    const glm::ivec2 chunk = worldSize;
    switch (type) {
    case Simulation::Objects::CRAB:
        return Job::createGenerator<Generators::CrabsGenerateJob>(registry, worldSize, perHectare, chunk, 1);
    case Simulation::Objects::IBEX:
        return Job::createGenerator<Generators::IbexGenerateJob>(registry, worldSize, perHectare, chunk, 1);
    case Simulation::Objects::CROCODILE:
        return Job::createGenerator<Generators::CrocodileGenerateJob>(registry, worldSize, perHectare, chunk, 1);
    case Simulation::Objects::RABBIT:
        return Job::createGenerator<Generators::RabbitGenerateJob>(registry, worldSize, perHectare, chunk, 1);
    default:
        return Job::createGenerator<Generators::BearGenerateJob>(registry, worldSize, perHectare, chunk, 1);
    }
}

TEST_F(GeneratedWorldObjectsTest, EachSpeciesAppearsInItsKindOfPlace) {
    const struct {
        Type type;
        float perHectare;
        // Ibex keep to the high pastures, rabbits and bears to dry land above
        // the shore, crabs and crocodiles to the shore, wet or dry.
        const char* land;
        bool dryLand;
    } cases[] = {
        {Simulation::Objects::RABBIT, 24.0f, "islands", true},   {Simulation::Objects::BEAR, 12.0f, "islands", true},
        {Simulation::Objects::CRAB, 300.0f, "islands", false},   {Simulation::Objects::CROCODILE, 4.0f, "islands", false},
        {Simulation::Objects::IBEX, 12.0f, "mountains", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Simulation::Objects::typeName(c.type));
        if (!world || c.land != madeOf) {
            makeWorld(c.land);
            madeOf = c.land;
        }
        JobWorld objects(worldSize);
        objects.adopt(speciesGenerator(objects.registry, c.type, c.perHectare));
        giveHeights(objects);
        for (unsigned row : {0u, 1u})
            objects.registry.dataCache->store("biodiversity", 1, std::int32_t(row), {0, 0},
                                              world->getLayer("biodiversity", 1, {0, 0})->readRow(row));
        // Groups under every kind of ground: each reads the cell at its origin.
        std::size_t made = 0, wet = 0;
        for (int y = 0; y < worldSize.y; y += 32)
            for (int x = 0; x < worldSize.x; x += 32)
                for (const Entities::Handle& animal : objects.generate({x, y})) {
                    ++made;
                    const auto under = waterUnder(animal);
                    const float depth = under[Layout::Water::waterDepth.element];
                    const float land = under[Layout::Water::landHeight.element];
                    wet += depth > Layout::Water::dryDepth ? 1 : 0;
                    if (c.dryLand) {
                        // Sampled between cells, the land may dip a little.
                        EXPECT_GT(land, 1.0f);
                        EXPECT_LT(depth, 0.5f);
                    }
                    const auto& location = animal.get<Components::Location>();
                    EXPECT_NEAR(location.position.local.y, objects.registry.heightCache->heightsAt(location).x, 1e-3f)
                        << "on the ground";
                }
        EXPECT_GT(made, 0u) << "the world has their kind of place";
        if (!c.dryLand)
            EXPECT_GT(wet, 0u) << "the shore's water holds some";
    }
}

TEST_F(GeneratedWorldObjectsTest, TreesCarryTheirPlantAndStandOnTheGround) {
    makeWorld("islands");
    auto& treesStore = world->updateService->getStore("trees");
    const std::int32_t scale = *treesStore.getResolutions().rbegin();
    const glm::ivec2 chunk = treesStore.getSize();
    const auto trees = world->updateService->findOrUpdateSync("trees", scale, {0, 0});
    ASSERT_TRUE(trees);
    // The plants the pass planted. Each is a whole index into the biomes
    // manager's plant list, standing at its own height scaled by the object
    // scale and a size of 0.8 to 1.2: what the pass writes is where the
    // layout says, not only read back from there.
    std::set<std::int32_t> planted;
    const Simulation::Data::Array2D<std::array<float, 4>> rows(trees->readRow(0));
    const Simulation::Data::Array2D<std::array<float, 4>> colours(trees->readRow(std::uint32_t(Layout::Plants::alpha.row)));
    const auto& plantEntries = Simulation::Biomes::Manager::instance().plantEntries;
    for (int y = 0; y < rows.size.y; ++y)
        for (int x = 0; x < rows.size.x; ++x) {
            const auto& row = rows.at({x, y});
            const float plant = row[std::size_t(Layout::Plants::plant.channel)];
            // The pass writes the colour's alpha it fills the row with: whole
            // where a plant stands, nothing where none does.
            EXPECT_EQ(colours.at({x, y})[std::size_t(Layout::Plants::alpha.channel)], plant == 0.0f ? 0.0f : 1.0f)
                << x << ',' << y;
            if (plant == 0.0f)
                continue;
            ASSERT_EQ(plant, std::floor(plant)) << "a plant index at " << x << ',' << y;
            ASSERT_GT(plant, 0.0f);
            ASSERT_LT(plant, float(plantEntries.size()));
            const float own = plantEntries[std::size_t(plant)].height * Layout::Plants::objectScale;
            const float height = row[std::size_t(Layout::Plants::height.channel)];
            EXPECT_GE(height, 0.8f * own * 0.999f) << "plant " << plant << " at " << x << ',' << y;
            EXPECT_LE(height, 1.2f * own * 1.001f) << "plant " << plant << " at " << x << ',' << y;
            planted.insert(std::int32_t(plant));
        }
    ASSERT_FALSE(planted.empty()) << "the islands grow trees";

    JobWorld objects(worldSize);
    objects.adopt(Generators::TreeGenerateJob::createGenerator(objects.registry, worldSize, scale, chunk));
    giveHeights(objects);
    for (unsigned row : {0u, 1u})
        objects.registry.dataCache->store("trees", scale, std::int32_t(row), {0, 0}, trees->readRow(row));
    const auto candidates = world->updateService->findOrUpdateSync("plants", scale, {0, 0});
    ASSERT_TRUE(candidates);
    const auto groundRow = std::uint32_t(Layout::PlantGround::groundHeight.row);
    objects.registry.dataCache->store("plants", scale, std::int32_t(groundRow), {0, 0},
                                      candidates->readRow(groundRow));
    const Simulation::Data::Array2D<std::array<float, 4>> grounds(candidates->readRow(groundRow));
    const auto made = objects.generate({0, 0});
    ASSERT_FALSE(made.empty());
    std::set<float> scales;
    for (const Entities::Handle& tree : made) {
        const auto& meta = tree.get<Components::Meta>();
        EXPECT_EQ(meta.type, Simulation::Objects::TREE);
        EXPECT_TRUE(planted.contains(meta.subType)) << meta.subType << " is no plant the pass planted";
        EXPECT_EQ(tree.get<Components::Coloured>().colour.a, 1.0f) << "the alpha the pass wrote";
        const auto& location = tree.get<Components::Location>();
        // Where the plants pass put the candidate, on the ground it found there.
        const auto& cell = tree.get<Components::DrawCoordinates>();
        const auto& ground = grounds.at({cell.x, cell.y});
        const glm::vec2 place = glm::vec2(cell.x, cell.y) + 0.5f +
                                glm::vec2(ground[std::size_t(Layout::PlantGround::offsetX.channel)],
                                          ground[std::size_t(Layout::PlantGround::offsetZ.channel)]);
        EXPECT_FLOAT_EQ(location.position.local.x, place.x);
        EXPECT_FLOAT_EQ(location.position.local.z, place.y);
        EXPECT_FLOAT_EQ(location.position.local.y, ground[std::size_t(Layout::PlantGround::groundHeight.channel)])
            << "on the drawn ground";
        // The model, made at the plant's own height, is drawn as tall as the
        // pass made the plant: the object scale and its size of 0.8 to 1.2.
        EXPECT_GE(location.scale, 0.8f * Layout::Plants::objectScale * 0.999f) << "plant " << meta.subType;
        EXPECT_LE(location.scale, 1.2f * Layout::Plants::objectScale * 1.001f) << "plant " << meta.subType;
        scales.insert(location.scale);
    }
    // Each model follows its own plant's height, not one scale for all.
    EXPECT_GT(scales.size(), 1u);
}

} // namespace
