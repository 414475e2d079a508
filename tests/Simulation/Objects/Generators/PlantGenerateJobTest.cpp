// Tree and shrub jobs: one object per occupied cell of a plant store over a group.
#include "JobWorld.h"
#include "../SoftChecks.h"

#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/DebugTimings.h"
#include "Simulation/Objects/Components/Coloured.h"
#include "Simulation/Objects/Components/DrawCoordinates.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Tags.h"
#include "Simulation/Objects/DataCachePrerequisite.h"
#include "Simulation/Objects/Generators/ShrubGenerateJob.h"
#include "Simulation/Objects/Generators/TreeGenerateJob.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

namespace Components = Simulation::Objects::Components;
namespace Generators = Simulation::Objects::Generators;
using Entities::Handle;

// Level 0 as the trees and shrubs passes write it.
struct Plant {
    // The whole part becomes the subtype, so 3.7 gives 3, and zero marks an empty cell.
    // JobWorld::store() copies this struct as raw bytes into a 16-byte cell, so the four floats
    // and their order must match what the job reads.
    float code = 0.0f;
    float type = 0.0f;
    // In radians. The object turns by the negative angle about the vertical axis.
    float angle = 0.0f;
    float height = 0.0f;
};

// A world whose plant store has chunks of 512 x 512 data cells at the scale code.
struct PlantWorld : JobWorld {
    // The chunk is counted in data cells, not world units: 512 cells span 1024 units at scale code
    // 2 and 256 units at -2. Every type other than TREE gets the shrub generator.
    explicit PlantWorld(Simulation::Objects::Type type, std::int32_t scale = 1, glm::ivec2 chunk = {512, 512})
        : type(type), scale(scale), chunk(chunk) {
        adopt(type == Simulation::Objects::TREE
                  ? Generators::TreeGenerateJob::createGenerator(registry, registry.world.size, scale, chunk)
                  : Generators::ShrubGenerateJob::createGenerator(registry, registry.world.size, scale, chunk));
    }

    // Has to be the name under which the job looks up its layers, or the job finds no data.
    const char* storeName() const { return type == Simulation::Objects::TREE ? "trees" : "shrubs"; }

    // The candidates' ground: height, water surface, offset x and z.
    using Ground = std::function<glm::vec4(int, int)>;

    // Stores everything a group job reads when it runs: plants at level 0, colours at level 1, and
    // the ground from the separate "plants" store. The origin is that of the store chunk, not of
    // the group to generate. With the default ground a plant stands in the middle of its cell at
    // height 0.
    void plant(glm::ivec2 origin, const std::function<Plant(int, int)>& plants,
               const std::function<glm::vec4(int, int)>& colours = [](int, int) { return glm::vec4(0.2f); },
               const Ground& ground = [](int, int) { return glm::vec4(0.0f); }) {
        store<Plant>(storeName(), scale, 0, origin, chunk, plants);
        store<glm::vec4>(storeName(), scale, 1, origin, chunk, colours);
        store<glm::vec4>("plants", scale, 0, origin, chunk, ground);
    }

    Simulation::Objects::Type type;
    std::int32_t scale;
    glm::ivec2 chunk;
};

// One occupied cell that is also the group's first, so the group origin must show up in the offset
// and not in the local position. Trees and shrubs get the same data, which brings out where they
// differ: the place in the cell and the alpha.
TEST(PlantGenerateJob, PlantInTheGroupsFirstCellStandsAtItsOrigin) {
    // No biomes loaded, whatever tests ran before in this process.
    auto kept = Simulation::Biomes::Manager::replaceInstance(nullptr);
    for (auto type : {Simulation::Objects::TREE, Simulation::Objects::SHRUB}) {
        SCOPED_TRACE(Simulation::Objects::typeName(type));
        PlantWorld world(type);
        // The land's own height differs from the drawn ground's.
        world.setHeights([](int, int) { return glm::vec2(-3.0f, 0.0f); });
        world.plant(
            {0, 0}, [](int x, int y) { return x == 128 && y == 256 ? Plant{3.7f, 1.0f, 1.0f, 2.4f} : Plant{}; },
            [](int, int) { return glm::vec4(0.1f, 0.3f, 0.5f, 0.2f); },
            [](int x, int y) { return x == 128 && y == 256 ? glm::vec4(4.5f, 1.0f, 0.25f, -0.375f) : glm::vec4(0.0f); });
        const auto made = world.generate({128, 256});
        ASSERT_EQ(made.size(), 1u);
        const Handle plant = made[0];
        const auto& location = plant.get<Components::Location>();
        // At the candidate's place in the cell (shrubs at its mirror place),
        // on the drawn ground there: where the billboard stands.
        const glm::vec3 place = type == Simulation::Objects::TREE ? glm::vec3(0.75f, 4.5f, 0.125f)
                                                                   : glm::vec3(0.25f, 4.5f, 0.875f);
        // For the tree, x is 0.5 + 0.25 = 0.75 and z is 0.5 - 0.375 = 0.125. The shrub mirrors
        // both within the cell: 1 - 0.75 = 0.25 and 1 - 0.125 = 0.875. The height is 4.5 from the
        // candidate's ground, not the -3 of the height cache.
        EXPECT_EQ(location.position.local, place);
        EXPECT_EQ(location.position.offset, glm::ivec3(128, 0, 256));
        // Without the biomes' plant list the model takes the object scale
        // alone (the scale from each plant's own height is checked on a
        // generated world, where the list is loaded).
        EXPECT_EQ(location.scale, Simulation::Data::Layers::Layout::Plants::objectScale);
        EXPECT_FALSE(location.inObjectCache);
        // A quaternion holds half the turn, so the stored angle of 1 appears as -0.5 in both sine
        // and cosine.
        EXPECT_FLOAT_EQ(location.rotation.y, std::sin(-0.5f));
        EXPECT_FLOAT_EQ(location.rotation.w, std::cos(-0.5f));
        EXPECT_EQ(location.rotation.x, 0.0f);
        EXPECT_EQ(plant.get<Components::Meta>().type, type);
        EXPECT_EQ(plant.get<Components::Meta>().subType, 3);
        // Trees keep the alpha from their colour row, while shrubs are made opaque whatever the
        // row says.
        const float alpha = type == Simulation::Objects::TREE ? 0.2f : 1.0f;
        EXPECT_EQ(plant.get<Components::Coloured>().colour, glm::vec4(0.1f, 0.3f, 0.5f, alpha));
        // These are cell indices within the store chunk, not relative to the group, whose own
        // first cell would be 0.
        EXPECT_EQ(plant.get<Components::DrawCoordinates>().x, 128);
        EXPECT_EQ(plant.get<Components::DrawCoordinates>().y, 256);
        // The opposite of the settlement's objects: plants are transient and carry none of the
        // lasting tags.
        EXPECT_TRUE(plant.all_of<Components::TransientTag>());
        EXPECT_FALSE((plant.any_of<Components::UpdatingTag, Components::PersistentTag, Components::MarkedTag>()));
    }
    // Gives the process-wide instance back, so later tests find the biomes that were there before.
    Simulation::Biomes::Manager::replaceInstance(kept);
}

TEST(PlantGenerateJob, ScaleCodeSetsCellsPerGroupAndTheirSpacing) {
    // A group spans 128 world units on each side. Code 2 means cells 2 units wide, so 64 a side;
    // the group at 128 starts at cell 64 and ends at 64 + 63 = 127. Code -2 means half-unit cells,
    // so 256 a side, from cell 256 to 511.
    const struct {
        std::int32_t scale;
        std::size_t plants;
        float spacing;
        glm::ivec2 lastCell;
    } cases[] = {{1, 128 * 128, 1.0f, {255, 255}}, {2, 64 * 64, 2.0f, {127, 127}}, {-2, 256 * 256, 0.5f, {511, 511}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        PlantWorld world(Simulation::Objects::TREE, c.scale);
        world.plant({0, 0}, [](int, int) { return Plant{1.0f, 2.0f, 0.0f, 1.0f}; });
        const auto made = world.generate({128, 128});
        ASSERT_EQ(made.size(), c.plants);
        // Relies on the job listing its results in cell order, with the far corner last.
        const auto& last = made.back();
        // In the middle of the last cell, for candidates without an offset.
        EXPECT_EQ(last.get<Components::Location>().position.local.x, 128.0f - c.spacing / 2.0f);
        EXPECT_EQ(last.get<Components::DrawCoordinates>().x, c.lastCell.x);
        EXPECT_EQ(last.get<Components::DrawCoordinates>().y, c.lastCell.y);
    }
}

TEST(PlantGenerateJob, GroupPastItsStoreChunkRepeatsTheEdgeCells) {
    // Chunks of 192 cells: the group at 128 reads cells 128..191 of the chunk
    // at 0, then the last column again instead of the next chunk's.
    PlantWorld world(Simulation::Objects::TREE, 1, {192, 192});
    // Only the chunk's last column is planted, so each object made must come from column 191,
    // either directly or as a repeat.
    world.plant({0, 0}, [](int x, int) { return x == 191 ? Plant{9.0f, 1.0f, 0.0f, 7.0f} : Plant{}; });
    const auto made = world.generate({128, 0});
    ASSERT_EQ(made.size(), 65u * 128u) << "column 191 once, then 64 repeats of it";
    for (const Handle& plant : made)
        EXPECT_EQ(plant.get<Components::Meta>().subType, 9);
    // The first object is column 191 itself: 191 - 128 = 63 cells into the group, plus half a
    // cell.
    EXPECT_EQ(made.front().get<Components::Location>().position.local.x, 63.5f);
}

// Covers the edges of the empty test. Negative zero equals zero and makes nothing, while NaN is
// unequal to zero, so it counts as a plant and gets subtype 0.
TEST(PlantGenerateJob, CodesPickTheObjectsAndTheirSpecies) {
    const struct {
        float code;
        bool made;
        std::int32_t subType;
    } cases[] = {{0.0f, false, 0}, {3.7f, true, 3}, {12.0f, true, 12}, {-0.0f, false, 0}, {std::nanf(""), true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        PlantWorld world(Simulation::Objects::SHRUB);
        world.plant({0, 0}, [&](int x, int y) { return x == 5 && y == 6 ? Plant{c.code, 2.0f, 0.0f, 1.0f} : Plant{}; });
        const auto made = world.generate({0, 0});
        ASSERT_EQ(made.size(), c.made ? 1u : 0u);
        if (c.made)
            EXPECT_EQ(made[0].get<Components::Meta>().subType, c.subType);
    }
}

// Checks the two halves of waiting separately: the list of data the job asks for, then what it
// does when run too early. The group at {384, 128} lies in the 256-cell chunk at {256, 0}, and the
// key origins must name that chunk, not the group.
TEST(PlantGenerateJob, JobWaitsForBothLevelsTheGroundAndTheHeightsAndStaysQueuedWithout) {
    PlantWorld world(Simulation::Objects::TREE, 1, {256, 256});
    auto job = world.generator->createJob({384, 128});
    std::vector<Simulation::Objects::DataKey> keys;
    for (const auto& prerequisite : job->prepareOnce())
        keys.push_back(dynamic_cast<Simulation::Objects::DataCachePrerequisite&>(*prerequisite).getKey());
    // Each key is name, resolution, level and chunk origin. The vectors are compared in order, so
    // reordering the prerequisites in the job fails here too.
    const std::vector<Simulation::Objects::DataKey> expected{{"trees", 1, 0, {256, 0}},
                                                             {"trees", 1, 1, {256, 0}},
                                                             {"plants", 1, 0, {256, 0}},
                                                             {"water", 1, 0, {0, 0}},
                                                             {"waterOffset", 1, 0, {0, 0}}};
    EXPECT_EQ(keys, expected);

    // Each missing piece in turn keeps the job waiting with nothing made.
    const std::function<void()> pieces[] = {
        [&] { world.store<Plant>("trees", 1, 0, {256, 0}, {256, 256}, [](int, int) { return Plant{1.0f, 1.0f, 0.0f, 1.0f}; }); },
        [&] { world.store<glm::vec4>("trees", 1, 1, {256, 0}, {256, 256}, [](int, int) { return glm::vec4(1.0f); }); },
        [&] { world.store<glm::vec4>("plants", 1, 0, {256, 0}, {256, 256}, [](int, int) { return glm::vec4(0.0f); }); },
    };
    // The same job is retried, with one more layer added after each failed run. Every piece is
    // therefore proved necessary, and a failed run must leave the job able to run again.
    for (const auto& piece : pieces) {
        EXPECT_FALSE(job->run());
        EXPECT_TRUE(softCheckReported("missing data"));
        EXPECT_TRUE(job->results.empty());
        // The registry must be empty too, since a retry after a half-finished run would make the
        // same plants twice.
        EXPECT_EQ(world.registry.entities.size(), 0u) << "nothing made before every level is there";
        piece();
    }
    // Succeeds although no heights were set: they are among the prerequisites, but the run itself
    // takes the ground from the "plants" layer.
    EXPECT_TRUE(job->run());
    EXPECT_EQ(job->results.size(), 128u * 128u);
}

// All layers are there but every code is zero. That is a finished job with no results, unlike
// missing data, where the run fails.
TEST(PlantGenerateJob, EmptyStoreChunkGivesAnEmptyGroup) {
    PlantWorld world(Simulation::Objects::TREE);
    world.plant({0, 0}, [](int, int) { return Plant{}; });
    EXPECT_TRUE(world.generate({0, 0}).empty());
}

// No layer is stored, yet the job finishes on its first run. With no cell to read, the position is
// taken as given, relative to the group origin, and the colour and draw coordinates are the job's
// own defaults.
TEST(PlantGenerateJob, OnePlantWhereAskedWaitsForNothingOfItsStore) {
    PlantWorld world(Simulation::Objects::SHRUB);
    auto job = world.generator->createJobAt({128, 0}, {3.0f, 2.0f, 4.0f});
    const Handle plant(world.registry.entities, JobWorld::finish(*job).at(0));
    EXPECT_EQ(plant.get<Components::Location>().position.local, glm::vec3(3.0f, 2.0f, 4.0f));
    EXPECT_EQ(plant.get<Components::Location>().position.offset, glm::ivec3(128, 0, 0));
    EXPECT_EQ(plant.get<Components::Coloured>().colour, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(plant.get<Components::DrawCoordinates>().x, 0);
}

// The timings are not part of the world, so notes outlast it. The first check holds only while no
// earlier tree job has used this chunk, so both coordinates here must stay unused by other tests.
// An empty group is enough, since the note does not depend on a plant being made.
TEST(TreeGenerateJob, NotesWhenItStartedItsChunk) {
    PlantWorld world(Simulation::Objects::TREE);
    world.plant({0, 0}, [](int, int) { return Plant{}; });
    const glm::ivec2 chunk{384, 384};
    EXPECT_FALSE(Display::Objects::debugTimings().lookup(chunk).hasGenerated);
    world.generate(chunk);
    EXPECT_TRUE(Display::Objects::debugTimings().lookup(chunk).hasGenerated);
    PlantWorld shrubs(Simulation::Objects::SHRUB);
    shrubs.plant({0, 0}, [](int, int) { return Plant{}; });
    shrubs.generate({256, 384});
    EXPECT_FALSE(Display::Objects::debugTimings().lookup({256, 384}).hasGenerated) << "shrub jobs note nothing";
}

} // namespace
