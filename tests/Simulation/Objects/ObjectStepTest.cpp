/*
 * Checks how a simulation step turns elapsed time and speed into a time scale, and what a full
 * step does with it. The calculation is tried alone on a table of values. Then a small world with
 * one building goes through all systems once, and its height, the registry's clock and the object
 * index are examined.
 */
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/SettlementWorld.h"
#include "Simulation/Objects/Systems/AnimatesHeight.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/Moves.h"
#include "Simulation/Objects/Systems/RunAll.h"
#include "Util/Time.h"

#include <gtest/gtest.h>

namespace {

using namespace Simulation::Objects;

// Two inputs and the scale expected from them; the rows below fill the fields in this order.
struct ScaleCase {
    const char* name;
    double elapsedMilliseconds;
    double speed;
    double timeScale;
};

class StepTimeScale : public ::testing::TestWithParam<ScaleCase> {};

// The frame count is limited before the speed is applied. 33.32 ms are 2 frames, times 4 gives 8;
// 5 ms are about 0.3 frames, raised to 0.5, times 2 gives 1; 1000 ms are about 60 frames, held at
// 10, times 2 gives 20.
TEST_P(StepTimeScale, CountsFramesOf16_66MillisecondsBetweenHalfAndTenTimesTheSpeed) {
    EXPECT_DOUBLE_EQ(Systems::stepTimeScale(GetParam().elapsedMilliseconds, GetParam().speed), GetParam().timeScale);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepTimeScale,
    ::testing::Values(ScaleCase{"OneFrame", 16.66, 1, 1}, ScaleCase{"HalfAFrame", 8.33, 2, 1},
                      ScaleCase{"ShortStepsCountHalf", 5, 2, 1}, ScaleCase{"FastForward", 33.32, 4, 8},
                      ScaleCase{"LongStepsCountTen", 1000, 2, 20}, ScaleCase{"Paused", 16.66, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectStep, ScalesByTheTimeSinceTheLastStepAndRunsTheSystemsInOrder) {
    SettlementWorld world;
    world.setGround([](glm::ivec2) { return glm::vec2(5, 0); });
    auto& registry = world.registry;
    registry.speed = 4.0;
    // A second back is far beyond the ten-frame limit, so the scale is exactly 10 times 4 however
    // long the test itself takes.
    registry.lastStep = Util::Time::sinceStart() - Util::Time::fromMilliseconds(1000);
    const Util::Time before = registry.lastStep;

    // A building dropping onto its place: grounded first, then lifted by the hop.
    auto& entities = registry.entities;
    const auto building = registry.createObject({10, 0, 10}, BUILDING);
    entities.emplace<Components::Velocity>(building.entity(), Components::Velocity(glm::vec3(1, 0, 0), 0.0f));
    entities.emplace<Systems::FollowsGround>(building.entity());
    entities.emplace<Systems::AnimatesHeight>(building.entity(), Systems::AnimatesHeight{3.0f, 0.0f, 0});
    entities.emplace<Systems::Moves>(building.entity());
    registry.objectCache->add(building);

    Systems::runAll(registry);
    EXPECT_DOUBLE_EQ(registry.timeScale, 40.0);
    // The step has to move the clock on to the present, 1000 ms or more after the old value; 999
    // leaves room for rounding.
    EXPECT_GT(registry.lastStep.milliseconds, before.milliseconds + 999.0);
    // The ground's 5 plus the hop's 3.
    EXPECT_FLOAT_EQ(entities.get<Components::Location>(building.entity()).position.local.y, 8.0f);
    // The index has the building where it now stands.
    std::vector<ObjectCache::Handle> found;
    registry.objectCache->queryRadius(found, entities.get<Components::Location>(building.entity()), 1.0f, true);
    EXPECT_EQ(found.size(), 1u);
}

} // namespace
