/*
 * Runs the object systems one step at a time over small registries and checks the components
 * afterwards. StateMachine picks the next behaviour state when its timer has run out,
 * StateVelocity turns the state into a speed, Animates turns it into an animation and cross-fades
 * to it, and AnimatesHeight lifts a Location and takes itself off the entity when the hop is over.
 * The first three meet in the State component, so each test emplaces just the components its
 * system works on and calls that system's run directly.
 */
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Animatable.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/State.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/Systems/Animates.h"
#include "Simulation/Objects/Systems/AnimatesHeight.h"
#include "Simulation/Objects/Systems/StateMachine.h"
#include "Simulation/Objects/Systems/StateVelocity.h"
#include "Util/Assert.h"
#include "Util/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace Simulation::Objects;
using Components::Animatable;
using Components::State;
using Systems::StateMachine;
using S = BehaviourState;
using A = AnimationId;

// The time that one run of a system counts for. Expected timers and track times are built from it,
// so it has to equal the step the systems use.
constexpr float step = 1.0f / 60.0f;

// The deer's table: wandering, pausing, grazing.
std::vector<StateMachine::StateEntry> deerStates() {
    // An entry holds a state, the time its timer is set to, and transitions with a chance each.
    // The chances are tried once per roll, not per step: a walking deer leaves with chance 0.04
    // when its 1.2 are over, and otherwise walks for another 1.2.
    return {{S::WALKING, 1.2f, {{S::IDLING, 0.04f}}},
            {S::IDLING, 6.4f, {{S::WALKING, 0.5f}, {S::EATING, 0.5f}}},
            {S::EATING, 4.7f, {{S::IDLING, 0.85f}}}};
}

// The state starts out marked as changed, so a run in which no transition fires has to clear the
// mark. The machine keeps the timer it comes with; a fresh one is due to roll in the first run.
Entities::Registry::Id animal(Entities::Registry& entities, BehaviourState state, StateMachine machine) {
    const auto entity = entities.create();
    entities.emplace<State>(entity, State{state, true});
    entities.emplace<StateMachine>(entity, std::move(machine));
    return entity;
}

struct RollCase {
    const char* name;
    float probability;
    // Whether a machine due to roll leaves IDLING for WALKING.
    bool fires;
};

class StateRoll : public ::testing::TestWithParam<RollCase> {};

TEST_P(StateRoll, CertainTransitionsAlwaysFireAndImpossibleOnesNever) {
    Entities::Registry entities;
    std::vector<Entities::Registry::Id> animals;
    // WALKING needs an entry although nothing leads out of it: its duration of 2 is what the timer
    // gets when the transition fires.
    for (int i = 0; i < 50; ++i)
        animals.push_back(animal(
            entities, S::IDLING,
            StateMachine({{S::IDLING, 3.0f, {{S::WALKING, GetParam().probability}}}, {S::WALKING, 2.0f, {}}})));
    StateMachine::run(entities);
    for (const auto entity : animals) {
        const auto& state = entities.get<State>(entity);
        EXPECT_EQ(state.state, GetParam().fires ? S::WALKING : S::IDLING);
        EXPECT_EQ(state.changed, GetParam().fires);
        // The duration is set and a step taken off in the same run, which leaves 3 - 1/60 for an
        // animal that stays and 2 - 1/60 for one that changes.
        EXPECT_FLOAT_EQ(entities.get<StateMachine>(entity).timer, (GetParam().fires ? 2.0f : 3.0f) - step);
    }
}

INSTANTIATE_TEST_SUITE_P(Probabilities, StateRoll,
                         ::testing::Values(RollCase{"One", 1.0f, true}, RollCase{"Zero", 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StateMachineSystem, IdleDeerMostlyGrazesAndTheLastFiringTransitionWins) {
    // The fixed seed makes the draws repeat, so the counts below do not vary by chance from one
    // run of the test to the next.
    Util::reseedRandomEngine(7);
    Entities::Registry entities;
    std::vector<Entities::Registry::Id> deer;
    for (int i = 0; i < 4000; ++i)
        deer.push_back(animal(entities, S::IDLING, StateMachine(deerStates())));
    StateMachine::run(entities);
    std::map<S, int> counts;
    for (const auto entity : deer) {
        const auto state = entities.get<State>(entity).state;
        ++counts[state];
        const std::map<S, float> durations{{S::WALKING, 1.2f}, {S::IDLING, 6.4f}, {S::EATING, 4.7f}};
        EXPECT_FLOAT_EQ(entities.get<StateMachine>(entity).timer, durations.at(state) - step);
    }
    // Both draws are made: EATING when the second fires (1/2), WALKING when
    // only the first does (1/4), staying IDLING otherwise (1/4).
    EXPECT_NEAR(counts[S::EATING] / 4000.0, 0.5, 0.03);
    // A quarter of the herd is 1000 deer with a standard deviation of about 27, so the slack of
    // 0.03, which is 120 deer, is more than four deviations wide.
    EXPECT_NEAR(counts[S::WALKING] / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(counts[S::IDLING] / 4000.0, 0.25, 0.03);
}

TEST(StateMachineSystem, RunningTimerHoldsTheStateAndAStrangeStateNeverChanges) {
    Entities::Registry entities;
    auto machine = StateMachine(deerStates());
    // The half step keeps the timer clear of zero after two runs, so rounding cannot decide
    // whether a roll is due.
    machine.timer = 2.5f * step;
    const auto waiting = animal(entities, S::IDLING, machine);
    // Fleeing is in no species' table.
    const auto fleeing = animal(entities, S::FLEEING, StateMachine(deerStates()));
    for (int i = 0; i < 2; ++i) {
        StateMachine::run(entities);
        EXPECT_EQ(entities.get<State>(waiting).state, S::IDLING);
        EXPECT_FALSE(entities.get<State>(waiting).changed);
    }
    EXPECT_FLOAT_EQ(entities.get<StateMachine>(waiting).timer, 0.5f * step);
    for (int i = 0; i < 3; ++i)
        StateMachine::run(entities);
    EXPECT_EQ(entities.get<State>(fleeing).state, S::FLEEING);
    // After five runs the timer is one step below zero, not five: time does not pile up in a state
    // the table lacks.
    EXPECT_FLOAT_EQ(entities.get<StateMachine>(fleeing).timer, -step);
}

TEST(StateVelocitySystem, ListedStatesSetTheSpeedAndOthersKeepIt) {
    Entities::Registry entities;
    const auto walking = entities.create(), dying = entities.create();
    for (auto [entity, state] : {std::pair{walking, S::WALKING}, std::pair{dying, S::DYING}}) {
        entities.emplace<State>(entity, State{state, false});
        entities.emplace<Components::Velocity>(entity, Components::Velocity(glm::vec3(1, 0, 0), 0.3f));
        auto& speeds = entities.emplace<Systems::StateVelocity>(entity);
        // DYING has no entry, so that entity keeps the 0.3 it was made with. An entry of 0, as
        // IDLING has, would stop it instead.
        speeds.speeds = {{S::WALKING, 0.18f}, {S::IDLING, 0.0f}};
    }
    Systems::StateVelocity::run(entities);
    EXPECT_FLOAT_EQ(entities.get<Components::Velocity>(walking).speed, 0.18f);
    EXPECT_FLOAT_EQ(entities.get<Components::Velocity>(dying).speed, 0.3f);
}

struct FadeCase {
    const char* name;
    BehaviourState state;
    Animatable before;
    Animatable after;
};

// Both tracks are overwritten, so only the speed remains of what the constructor was given. A
// track is written as animation, time and weight.
Animatable tracks(Animatable::Track current, Animatable::Track previous, float speed) {
    Animatable animatable(A::WALKING, speed);
    animatable.current = current;
    animatable.previous = previous;
    return animatable;
}

class AnimationFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(AnimationFade, StateChoosesTheAnimationAndCrossFadesInTenSteps) {
    Entities::Registry entities;
    const auto entity = entities.create();
    entities.emplace<State>(entity, State{GetParam().state, false});
    entities.emplace<Animatable>(entity, GetParam().before);
    entities.emplace<Systems::Animates>(entity);
    Systems::Animates::run(entities);
    const auto& actual = entities.get<Animatable>(entity);
    const auto& expected = GetParam().after;
    // The speed itself is not compared, but it shows in the times: at speed 2 one run adds 2/60 to
    // each track.
    const std::pair<Animatable::Track, Animatable::Track> pairs[] = {{actual.current, expected.current},
                                                                    {actual.previous, expected.previous}};
    for (const auto& [got, want] : pairs) {
        EXPECT_EQ(got.animation, want.animation);
        EXPECT_FLOAT_EQ(got.time, want.time);
        EXPECT_FLOAT_EQ(got.weight, want.weight);
    }
}

// The previous weight drops by 0.1 a run, never below 0, and the current one becomes 1 minus it,
// whatever it was before: 1 and 0.5 turn into 0.6 and 0.4. A change of animation moves the current
// track to previous at full weight and starts the new one at time 0 and weight 0. Both times
// advance in that run, but the weights only start to move in the next. A change in mid-fade drops
// the older track, so EATING goes from 0.6 straight to 1.
INSTANTIATE_TEST_SUITE_P(
    Tracks, AnimationFade,
    ::testing::Values(
        // A new animal walks on both tracks; the fade of the previous one begins.
        FadeCase{"SameAnimationFadesPrevious", S::WALKING, tracks({A::WALKING, 0, 1}, {A::WALKING, 0, 1}, 1),
                 tracks({A::WALKING, step, 0.1f}, {A::WALKING, step, 0.9f}, 1)},
        FadeCase{"NothingWalks", S::NOTHING, tracks({A::WALKING, 0, 1}, {A::IDLING, 0, 0.5f}, 1),
                 tracks({A::WALKING, step, 0.6f}, {A::IDLING, step, 0.4f}, 1)},
        FadeCase{"FadeEndsAtZero", S::IDLING, tracks({A::IDLING, 1, 0.95f}, {A::WALKING, 1, 0.05f}, 1),
                 tracks({A::IDLING, 1 + step, 1}, {A::WALKING, 1 + step, 0}, 1)},
        // Fleeing and running share the running animation; the dead lie in the dying one.
        FadeCase{"ChangeStartsAFade", S::FLEEING, tracks({A::WALKING, 2, 1}, {A::WALKING, 2, 0}, 2),
                 tracks({A::RUNNING, 2 * step, 0}, {A::WALKING, 2 + 2 * step, 1}, 2)},
        FadeCase{"ChangeDuringFadeRestartsIt", S::DEAD, tracks({A::EATING, 0.5f, 0.6f}, {A::WALKING, 4, 0.4f}, 1),
                 tracks({A::DYING, step, 0}, {A::EATING, 0.5f + step, 1}, 1)},
        FadeCase{"RunningShowsRunning", S::RUNNING, tracks({A::RUNNING, 0, 1}, {A::RUNNING, 0, 0}, 1),
                 tracks({A::RUNNING, step, 1}, {A::RUNNING, step, 0}, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatesSystem, StateWithoutAnimationIsReportedAndLeftAsItWas) {
    Entities::Registry entities;
    const auto entity = entities.create();
    entities.emplace<State>(entity, State{BehaviourState(9), false});
    entities.emplace<Animatable>(entity, Animatable(A::EATING));
    entities.emplace<Systems::Animates>(entity);
    Systems::Animates::run(entities);
    const auto& animatable = entities.get<Animatable>(entity);
    EXPECT_EQ(animatable.current.animation, A::EATING);
    // Only the choice of an animation is skipped; the track that was playing still advances by a
    // step.
    EXPECT_FLOAT_EQ(animatable.current.time, step);
    // The failed assert is reported and the run carries on, so the report is looked up afterwards
    // by its full text.
    const auto texts = Util::reportedAssertTexts();
    EXPECT_TRUE(texts.count("no animation corresponding to state Simulation/Objects/Systems/Animates: 31"));
}

TEST(AnimatesHeightSystem, HopRisesByShrinkingAmountsAndEndsWhenTheRiseIsSpent) {
    Entities::Registry entities;
    const auto hopping = entities.create(), flat = entities.create();
    for (auto [entity, rise] : {std::pair{hopping, 400.0f}, std::pair{flat, 0.0f}}) {
        entities.emplace<Components::Location>(entity, Components::Location(glm::vec3(0)));
        entities.emplace<Systems::AnimatesHeight>(entity, Systems::AnimatesHeight{rise, 6.0f, 0});
    }
    float height = 0.0f;
    int steps = 0;
    // The system removes its component when the hop is over, so the component's presence tells
    // whether there is another step.
    while (entities.all_of<Systems::AnimatesHeight>(hopping)) {
        // Copied before the run, because the run adds this rise to the height, then shrinks it,
        // and in the last step removes the component that holds it.
        const float rise = entities.get<Systems::AnimatesHeight>(hopping).rise;
        // The rise after k steps is 400 - 0.49 k (k + 1).
        EXPECT_NEAR(rise, 400.0f - 0.49f * steps * (steps + 1), 1e-2f) << "step " << steps;
        Systems::AnimatesHeight::run(entities);
        height += rise;
        ++steps;
        EXPECT_NEAR(entities.get<Components::Location>(hopping).position.local.y, height, 1e-2f);
        // A rise of 0 adds nothing and is spent in the first run, so the flat entity loses its
        // component without leaving the ground.
        if (steps == 1) {
            EXPECT_FALSE(entities.all_of<Systems::AnimatesHeight>(flat));
            EXPECT_EQ(entities.get<Components::Location>(flat).position.local.y, 0.0f);
        }
        // Stops the test if the component never goes away, since the loop would then have no end.
        ASSERT_LT(steps, 100);
    }
    // After 28 steps the rise is 400 - 0.49 * 28 * 29 = 2.12, still above zero, so a 29th step
    // follows. After that one the formula gives -26.3 and the hop ends.
    EXPECT_EQ(steps, 29);
}

} // namespace
