// The animal jobs: how many of each species a group gets from the
// "biodiversity" layer, where they stand, and what they start with.
#include "JobWorld.h"
#include "../SoftChecks.h"

#include "Simulation/Objects/Components/Animatable.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/State.h"
#include "Simulation/Objects/Components/Tags.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/Generators/SpeciesGenerateJobs.h"
#include "Simulation/Objects/Systems/Animates.h"
#include "Simulation/Objects/Systems/Avoids.h"
#include "Simulation/Objects/Systems/AvoidsWater.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/LimitedArea.h"
#include "Simulation/Objects/Systems/Moves.h"
#include "Simulation/Objects/Systems/ProximityTrigger.h"
#include "Simulation/Objects/Systems/Separation.h"
#include "Simulation/Objects/Systems/StateMachine.h"
#include "Simulation/Objects/Systems/StateVelocity.h"
#include "Simulation/Objects/Systems/VelocityUpdate.h"
#include "Util/Random.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>

namespace {

namespace Components = Simulation::Objects::Components;
namespace Systems = Simulation::Objects::Systems;
namespace Generators = Simulation::Objects::Generators;
using Entities::Handle;
using Simulation::Objects::BehaviourState;
using Simulation::Objects::Type;

// One layer cell in one row. A row holds four counts, so the six species need two rows: elements 0
// to 3 in row 0, 4 and 5 in row 1.
struct Row {
    std::array<float, 4> counts{};
};

// With the scale of 16 such a chunk covers 16 * 16 = 256 world cells a side, which is two groups
// of 128 each way.
constexpr glm::ivec2 layerChunk{16, 16};
constexpr std::int32_t layerScale = 16; // a layer cell covers 16 x 16 world cells

// An objects world of 512 x 512 cells with one species' generator.
struct AnimalWorld : JobWorld {
    AnimalWorld(Type type, float perHectare) {
        adopt(makeGenerator(type, perHectare));
        // The first value is the land height and the second the water depth: dry land at 10, which
        // tests replace before generating when they need other ground.
        setHeights([](int, int) { return glm::vec2(10.0f, 0.0f); });
    }

    std::unique_ptr<Simulation::Objects::Generator> makeGenerator(Type type, float perHectare) {
        using Job = Generators::AnimalGenerateJob;
        const glm::ivec2 size = registry.world.size;
        switch (type) {
        case Simulation::Objects::DEER:
            return Job::createGenerator<Generators::DeerGenerateJob>(registry, size, perHectare, layerChunk, layerScale);
        case Simulation::Objects::CRAB:
            return Job::createGenerator<Generators::CrabsGenerateJob>(registry, size, perHectare, layerChunk, layerScale);
        case Simulation::Objects::IBEX:
            return Job::createGenerator<Generators::IbexGenerateJob>(registry, size, perHectare, layerChunk, layerScale);
        case Simulation::Objects::CROCODILE:
            return Job::createGenerator<Generators::CrocodileGenerateJob>(registry, size, perHectare, layerChunk,
                                                                          layerScale);
        case Simulation::Objects::RABBIT:
            return Job::createGenerator<Generators::RabbitGenerateJob>(registry, size, perHectare, layerChunk,
                                                                       layerScale);
        // A species without a case above gets the bears' job, so a new one needs its own case.
        default:
            return Job::createGenerator<Generators::BearGenerateJob>(registry, size, perHectare, layerChunk, layerScale);
        }
    }

    // The biodiversity layer's chunk at the origin, both rows of counts, every
    // cell holding in element `element` (deer 0 to bears 5) the share
    // count / 255 of the species' full count.
    void fill(int element, std::uint8_t count, glm::ivec2 size = layerChunk,
              const std::function<bool(int, int)>& where = [](int, int) { return true; },
              glm::ivec2 origin = {0, 0}) {
        // Relies on the species following DEER in the enum in the same order as the layer's
        // elements.
        const auto type = Type(Simulation::Objects::DEER + element);
        // A count of 255 stores exactly the species' full count and 0 stores zero, so tests can
        // ask for a full or an empty cell without knowing the full count.
        const float value = float(count) / 255.0f * Generators::AnimalGenerateJob::fullCount(type);
        // Both rows are stored, though just one holds the value: element 2 goes to row 0, place 2,
        // and element 5 to row 1, place 1. The other species' counts stay zero.
        for (int row : {0, 1})
            store<Row>("biodiversity", layerScale, row, origin, size, [&](int x, int y) {
                Row cells;
                if (where(x, y) && element / 4 == row)
                    cells.counts[std::size_t(element % 4)] = value;
                return cells;
            });
    }
};

TEST(AnimalGenerateJob, EachSpeciesStartsWithItsStatesSpeedsAndSteering) {
    const struct {
        Type type;
        BehaviourState state;
        // Turning is in radians a second: 1.0471976 is a third of pi, or 60 degrees, and the
        // crabs' 9.424778 is three pi.
        float turning, playback, areaWeight, areaMargin;
        bool avoidsWater, keepsApart;
        std::size_t states;
        float initialSpeed;
    } cases[] = {
        {Simulation::Objects::DEER, BehaviourState::WALKING, 1.0471976f, 1.0f, 1000.0f, 0.0f, true, false, 3, 0.18f},
        {Simulation::Objects::CRAB, BehaviourState::IDLING, 9.424778f, 3.0f, 0.01f, 2.0f, false, true, 2, 0.0f},
        {Simulation::Objects::IBEX, BehaviourState::WALKING, 1.0471976f, 1.0f, 1000.0f, 2.0f, true, false, 3, 0.19f},
        {Simulation::Objects::CROCODILE, BehaviourState::WALKING, 1.0471976f, 1.0f, 1000.0f, 2.0f, false, false, 2,
         0.13f},
        {Simulation::Objects::RABBIT, BehaviourState::RUNNING, 1.0471976f, 1.0f, 1000.0f, 2.0f, true, false, 3, 0.38f},
        {Simulation::Objects::BEAR, BehaviourState::WALKING, 1.0471976f, 1.0f, 1000.0f, 2.0f, true, false, 2, 0.38f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Simulation::Objects::typeName(c.type));
        // The rate does not matter here, as createJobAt makes one animal. No biodiversity chunk is
        // stored, so the animal is made without the layer's counts although the job asks for the
        // chunk.
        AnimalWorld world(c.type, 10.0f);
        auto job = world.generator->createJobAt({256, 128}, {3.0f, 1.5f, 4.0f});
        EXPECT_TRUE(job->prepareOnce().size() == 3u) << "the heights and the layer chunk";
        const Handle animal(world.registry.entities, JobWorld::finish(*job).at(0));

        EXPECT_EQ(animal.get<Components::Meta>().type, c.type);
        const auto& location = animal.get<Components::Location>();
        // The height is the one given, 1.5, and not the land's 10. The group's origin is kept
        // apart in the offset, where its second coordinate becomes z.
        EXPECT_EQ(location.position.local, glm::vec3(3.0f, 1.5f, 4.0f));
        EXPECT_EQ(location.position.offset, glm::ivec3(256, 0, 128));
        const auto& velocity = animal.get<Components::Velocity>();
        EXPECT_NEAR(glm::length(velocity.direction), 1.0f, 1e-6f);
        EXPECT_EQ(velocity.direction.y, 0.0f);
        // This starting speed is the same for all six; what differs between them is the speed for
        // each state, checked further down in StateVelocity.
        EXPECT_EQ(velocity.speed, 0.3f);
        EXPECT_EQ(velocity.maxRadiansRotatePerSecond, c.turning);
        EXPECT_EQ(animal.get<Components::State>().state, c.state);
        EXPECT_TRUE(animal.get<Components::State>().changed);
        const auto& animatable = animal.get<Components::Animatable>();
        EXPECT_EQ(animatable.current.animation, Simulation::Objects::AnimationId::WALKING);
        EXPECT_EQ(animatable.previous.weight, 1.0f);
        EXPECT_EQ(animatable.speed, c.playback);
        const auto& area = animal.get<Systems::LimitedArea>();
        EXPECT_EQ(area.weight, c.areaWeight);
        EXPECT_EQ(area.margin, c.areaMargin);
        // The limits are relative to the group's origin: 0 to 128 in x and z although the group
        // lies at (256, 128), so they enclose the animal's own group.
        EXPECT_EQ(area.minimum, glm::vec3(0.0f, -64.0f, 0.0f));
        EXPECT_EQ(area.maximum, glm::vec3(128.0f, 4160.0f, 128.0f));
        EXPECT_EQ(animal.get<Systems::Avoids>().weight, 1.0f);
        EXPECT_EQ(animal.all_of<Systems::AvoidsWater>(), c.avoidsWater);
        EXPECT_TRUE(animal.get<Systems::FollowsGround>().belowZero);
        const auto& machine = animal.get<Systems::StateMachine>();
        EXPECT_EQ(machine.states.size(), c.states);
        EXPECT_EQ(machine.timer, 0.0f);
        EXPECT_EQ(animal.get<Systems::StateVelocity>().speeds.at(c.state), c.initialSpeed);
        EXPECT_TRUE((animal.all_of<Systems::VelocityUpdate, Systems::Animates, Systems::Moves>()));
        EXPECT_EQ(animal.all_of<Systems::Separation>(), c.keepsApart);
        EXPECT_EQ(animal.all_of<Systems::ProximityTrigger>(), c.keepsApart);
        // Crabs alone carry Separation, and its values are read only where it exists, since get
        // needs the component to be there.
        if (c.keepsApart) {
            EXPECT_EQ(animal.get<Systems::Separation>().weight, 0.0006f);
            EXPECT_EQ(animal.get<Systems::Separation>().radius, 1.0f);
        }
        // The tags match the record the generator made: updating, with persistence 0.
        EXPECT_TRUE((animal.all_of<Components::UpdatingTag, Components::TransientTag>()));
        EXPECT_FALSE(animal.any_of<Components::PersistentTag>());
    }
}

TEST(AnimalGenerateJob, DeerStateTableRollsIntoItsOwnStates) {
    AnimalWorld world(Simulation::Objects::DEER, 10.0f);
    auto job = world.generator->createJobAt({0, 0}, {1, 0, 1});
    const Handle deer(world.registry.entities, JobWorld::finish(*job).at(0));
    const auto& idling = deer.get<Systems::StateMachine>().states.at(BehaviourState::IDLING);
    EXPECT_EQ(idling.duration, 6.4f);
    // Ends the test here if the table is shorter, because the next lines read the second entry by
    // index.
    ASSERT_EQ(idling.transitions.size(), 2u);
    EXPECT_EQ(idling.transitions[1].target, BehaviourState::EATING);
    EXPECT_EQ(idling.transitions[1].probability, 0.5f);
}

TEST(AnimalGenerateJob, GroupCountsFollowTheLayerAndTheLand) {
    // At 12 a hectare a full count gives 19.6608 expected animals: 19 candidates.
    const struct {
        // Land at exactly 2 gets no ibex, while 2.01 is enough for bears. A water depth of 0.01
        // already keeps rabbits out, and crocodiles stand where bears do not.
        Type type;
        glm::vec2 ground; // land height, water depth
        std::size_t animals;
    } cases[] = {
        {Simulation::Objects::IBEX, {10.0f, 0.0f}, 19},
        {Simulation::Objects::IBEX, {2.0f, 0.0f}, 0},
        {Simulation::Objects::RABBIT, {10.0f, 0.01f}, 0},
        {Simulation::Objects::BEAR, {2.01f, 0.0f}, 19},
        {Simulation::Objects::BEAR, {-5.0f, 3.0f}, 0},
        {Simulation::Objects::CROCODILE, {-5.0f, 3.0f}, 19},
        {Simulation::Objects::DEER, {10.0f, 0.0f}, 0},
    };
    // Element numbers for fill, found by a species' distance from DEER.
    const int bytes[] = {0, 1, 2, 3, 4, 5};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Simulation::Objects::typeName(c.type)) + " " + std::to_string(c.ground.x));
        AnimalWorld world(c.type, 12.0f);
        world.setHeights([&](int, int) { return c.ground; });
        world.fill(bytes[c.type - Simulation::Objects::DEER], 255);
        const auto made = world.generate({128, 128});
        ASSERT_EQ(made.size(), c.animals);
        // Guarded because the rows that expect none have no first animal. The first one's height
        // is the land's, taken from the row's ground.
        if (!made.empty()) {
            const auto& first = made[0].get<Components::Location>();
            EXPECT_EQ(first.position.local, glm::vec3(0.0f, c.ground.x, 0.0f)) << "the first point is the origin";
            EXPECT_EQ(first.position.offset, glm::ivec3(128, 0, 128));
        }
    }
}

TEST(AnimalGenerateJob, GroupReadsTheLayerCellUnderItsOriginClampedIntoTheChunk) {
    const struct {
        // The cell is the origin's distance from its layer chunk's start over 16: 128 / 16 = 8.
        // For 384 in the chunk at 256 that also gives 8, but this chunk has 4 columns, so column 3
        // is read; the second coordinate lies on the chunk's edge and gives 0.
        glm::ivec2 origin;
        glm::ivec2 chunkCells;
        glm::ivec2 fullCell;
        glm::ivec2 chunkOrigin;
        std::size_t ibex;
    } cases[] = {
        {{128, 128}, {16, 16}, {8, 8}, {0, 0}, 19},    // inside the chunk, not at its start
        {{128, 128}, {16, 16}, {0, 0}, {0, 0}, 0},     // another cell's count is not this group's
        {{384, 256}, {4, 4}, {3, 0}, {256, 256}, 19},  // past a short chunk's edge: its last column
    };
    for (const auto& c : cases) {
        AnimalWorld world(Simulation::Objects::IBEX, 12.0f);
        // Just one cell holds a count, so reading another one yields no ibex rather than a wrong
        // number of them.
        world.fill(2, 255, c.chunkCells, [&](int x, int y) { return glm::ivec2(x, y) == c.fullCell; },
                   c.chunkOrigin);
        EXPECT_EQ(world.generate(c.origin).size(), c.ibex) << c.origin.x << "," << c.fullCell.x;
    }
}

TEST(AnimalGenerateJob, CrabsComeInTwentiesAndTheSameBlocksEveryTime) {
    // Builds a new world for each call, so equal results cannot come from a shared registry or
    // layer.
    const auto crabs = [](float perHectare, std::uint8_t count) {
        AnimalWorld world(Simulation::Objects::CRAB, perHectare);
        world.setHeights([](int, int) { return glm::vec2(-1.0f, 2.0f); });
        world.fill(1, count);
        std::vector<glm::vec3> positions;
        for (const Handle& crab : world.generate({128, 0}))
            positions.push_back(crab.get<Components::Location>().position.local);
        return positions;
    };
    // 300 per hectare is 491.52 crabs for a group. In twenties that is 24.576 blocks out of 8 x 8
    // = 64, a chance of 0.384 each.
    const auto first = crabs(300.0f, 255);
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 64u * 20u) << "a chance of 0.384 a block leaves some empty";
    // Whole twenties are required before the loop, which takes every twentieth crab as the first
    // of a block.
    ASSERT_EQ(first.size() % 20, 0u);
    for (std::size_t i = 0; i < first.size(); i += 20) {
        EXPECT_EQ(std::fmod(first[i].x, 16.0f), 0.0f) << "a block's first crab at its corner";
        EXPECT_EQ(std::fmod(first[i].z, 16.0f), 0.0f);
        EXPECT_EQ(first[i].y, -1.0f) << "crabs stand in water too";
    }
    // Drawing elsewhere in between changes nothing: every block reseeds.
    (void)Util::randomUnitFloat();
    EXPECT_EQ(crabs(300.0f, 255), first);
    // A zero count in the layer and a zero rate each bring the chance to nothing.
    EXPECT_TRUE(crabs(300.0f, 0).empty());
    EXPECT_TRUE(crabs(0.0f, 255).empty());
}

TEST(AnimalGenerateJob, MissingLayerChunkLeavesTheJobQueuedAndTheGroupEmpty) {
    for (Type type : {Simulation::Objects::DEER, Simulation::Objects::CRAB, Simulation::Objects::BEAR}) {
        SCOPED_TRACE(Simulation::Objects::typeName(type));
        AnimalWorld world(type, 12.0f);
        auto job = world.generator->createJob({128, 128});
        // The missing chunk is met before any animal is created, so the run that fails leaves the
        // registry empty and can be repeated.
        EXPECT_FALSE(job->run());
        EXPECT_TRUE(softCheckReported("missing data"));
        EXPECT_EQ(world.registry.entities.size(), 0u);
        // Both rows are stored whatever the element, so the deer's chunk is back too although the
        // count in it is the bears'. Only completion is checked, not how many animals come.
        world.fill(type == Simulation::Objects::CRAB ? 1 : 5, 255);
        EXPECT_TRUE(job->run()) << "runs once the chunk is back";
    }
}

TEST(AnimalGenerateJob, GeneratorExpectsItsNumberPerHectareOverAGroup) {
    // 0.5 a hectare over 128 x 128 cells is 0.5 * 1.6384 = 0.8192. Nothing is generated, so no
    // layer is stored.
    AnimalWorld world(Simulation::Objects::DEER, 0.5f);
    EXPECT_FLOAT_EQ(world.generator->density, 0.8192f);
    EXPECT_EQ(world.generator->groupSize, glm::ivec2(128, 128));
    const auto& info = world.generator->getTypeInfo();
    EXPECT_EQ(info.persistence, 0);
    EXPECT_TRUE(info.updating);
    EXPECT_FALSE(info.marked);
    EXPECT_EQ(info.components.size(), 3u);
}

} // namespace
