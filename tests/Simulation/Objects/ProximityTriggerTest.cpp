/*
 * Puts an animal with a trigger beside a running neighbour, runs one pass of the trigger system
 * over the index, and checks the animal's state, its changed flag and its cooldown. The table
 * varies the animal's state, the cooldown left and the distance between the two.
 */
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/State.h"
#include "Simulation/Objects/EveryObjectCache.h"
#include "Simulation/Objects/Systems/ProximityTrigger.h"

#include <gtest/gtest.h>

namespace {

using namespace Simulation::Objects;
using Components::Location;
using Components::State;

constexpr auto IDLING = BehaviourState::IDLING, EATING = BehaviourState::EATING, RUNNING = BehaviourState::RUNNING;

struct TriggerCase {
    const char* name;
    BehaviourState state;
    float cooldown;
    // Where the running neighbour stands, relative to the animal.
    glm::vec3 apart;
    // Means that this pass changes the state, so it is false for an animal that was running
    // already.
    bool triggered;
};

class ProximityTriggerPass : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(ProximityTriggerPass, IdleAnimalsNextToARunnerStartRunning) {
    Entities::Registry entities;
    const auto animal = entities.create();
    entities.emplace<Location>(animal, Location(glm::vec3(5, 1, 5))).position.offset = glm::ivec3(128, 0, 0);
    entities.emplace<State>(animal, State{GetParam().state, false});
    entities.emplace<Systems::ProximityTrigger>(animal).cooldown = GetParam().cooldown;
    // The runner sits under the next chunk's offset.
    const auto runner = entities.create();
    // Both offsets count: 5 - 128 + 256 equals the animal's 5 + 128 = 133, so only apart separates
    // them. Local positions alone would seem 128 further apart.
    auto& location = entities.emplace<Location>(runner, Location(glm::vec3(5 - 128, 1, 5) + GetParam().apart));
    location.position.offset = glm::ivec3(256, 0, 0);
    entities.emplace<State>(runner, State{RUNNING, false});

    EveryObjectCache index(entities);
    Systems::ProximityTrigger::run(entities, index);
    const auto& state = entities.get<State>(animal);
    EXPECT_EQ(state.state, GetParam().triggered ? RUNNING : GetParam().state);
    EXPECT_EQ(state.changed, GetParam().triggered);
    // A triggered animal restarts at 10 and loses 1/60 in the same pass. Readiness is judged
    // before that deduction: 0.01 drops below zero here, yet CoolingDown does not trigger. There
    // is no floor at zero, so -30 falls further.
    const float expected = (GetParam().triggered ? 10.0f : GetParam().cooldown) - 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(entities.get<Systems::ProximityTrigger>(animal).cooldown, expected);
}

// The rows bracket the reach: a diagonal of about 1.41 and a height of 1.5 trigger, a distance of
// exactly 2 does not.
INSTANTIATE_TEST_SUITE_P(
    Neighbours, ProximityTriggerPass,
    ::testing::Values(TriggerCase{"DiagonalNeighbour", IDLING, 0.0f, {1, 0, 1}, true},
                      TriggerCase{"LongWaitedIsReady", IDLING, -30.0f, {0, 1.5f, 0}, true},
                      TriggerCase{"TwoApartNeverTriggers", IDLING, 0.0f, {2, 0, 0}, false},
                      TriggerCase{"ThreeApartNeverTriggers", IDLING, 0.0f, {3, 0, 0}, false},
                      TriggerCase{"CoolingDown", IDLING, 0.01f, {1, 0, 0}, false},
                      TriggerCase{"EatingIsNeverTriggered", EATING, 0.0f, {1, 0, 0}, false},
                      TriggerCase{"RunningStaysRunning", RUNNING, 0.0f, {1, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
