/*
 * Pins the small building blocks of the object simulation: the name tables, the starting values of
 * component records, and the rules kept by the state machine, the efficiency lines and the
 * currency producer. The tests share no state; each builds its records directly, without a world
 * or a system run. Values that other code relies on, such as enum order and defaults, are written
 * out here, so changing one of them has to change its test as well.
 */
#include "Simulation/Objects/AnimationId.h"
#include "Simulation/Objects/BehaviourState.h"
#include "Simulation/Objects/Components/Animatable.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Objects/Systems/StateMachine.h"
#include "Simulation/Objects/Type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

using namespace Simulation::Objects;
using namespace Simulation::Objects::Components;

// Types, currencies, buildings and states are asked for their last name and for the value after
// it, such as 15 and 16 for types, where an error of one would show. Values outside a table give
// an empty name.
TEST(ObjectNames, EveryTableNamesItsValuesAndNothingOutside) {
    struct Case {
        const char* table;
        std::string_view (*name)(std::int32_t);
        std::int32_t value;
        std::string_view expected;
    };
    // The wrappers turn an integer into the enum; as they capture nothing, they convert to the
    // plain function pointer that a case stores.
    const auto state = [](std::int32_t v) { return behaviourStateName(BehaviourState(v)); };
    const auto animation = [](std::int32_t v) { return animationName(AnimationId(v)); };
    const Case cases[] = {
        {"type", &typeName, 0, "NOTHING"},
        {"type", &typeName, 11, "POWERPLANT_PREVIEW"},
        {"type", &typeName, 15, "CURRENCY_ROOT"},
        {"type", &typeName, 16, ""},
        {"type", &typeName, -1, ""},
        {"currency", &Currency::typeName, 3, "LABOUR"},
        {"currency", &Currency::typeName, 8, "IRON"},
        {"currency", &Currency::typeName, 9, ""},
        {"building", &Building::typeName, 2, "CURRENCY_STORE"},
        {"building", &Building::typeName, 10, "MILL"},
        {"building", &Building::typeName, 11, ""},
        {"state", +state, 7, "RUNNING"},
        {"state", +state, 8, ""},
        {"animation", +animation, 4, "RUNNING"},
        {"animation", +animation, 6, "ATTACKING"},
        {"animation", +animation, -3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name(c.value), c.expected) << c.table << " " << c.value;
}

// A triple's enum value must equal its index, because the plain names are looked up by the same
// number. The length is stored beside the text, so renaming a currency means changing both.
TEST(ObjectNames, CurrencyTriplesAgreeWithTheNamesInValueOrder) {
    for (std::size_t i = 0; i < Currency::typeCount; ++i) {
        const auto& entry = Currency::nameEntries[i];
        EXPECT_EQ(std::size_t(entry.type), i);
        EXPECT_STREQ(entry.name, Currency::names[i]);
        EXPECT_EQ(entry.length, std::strlen(entry.name));
    }
}

TEST(ObjectComponents, RecordsStartFromTheirDefaults) {
    const Location location({3.0f, 4.0f, 5.0f});
    EXPECT_EQ(location.position.local, glm::vec3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(location.position.offset, glm::ivec3(0));
    EXPECT_EQ(location.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(location.size, glm::vec3(1.0f));
    EXPECT_EQ(location.scale, 1.0f);
    EXPECT_TRUE(location.inObjectCache);

    const Building building;
    EXPECT_EQ(building.level, 1);
    EXPECT_TRUE(building.enabled);
    EXPECT_EQ(building.currencyPriority, 0);
    EXPECT_FALSE(building.preview);
    EXPECT_EQ(building.configuredCurrency, Currency::NOTHING);

    const CurrencyRoot root;
    for (const Currency* set : {&root.store, &root.positive, &root.negative, &root.overallDelta})
        for (double amount : set->amounts)
            EXPECT_EQ(amount, 0.0);
}

TEST(ObjectComponents, AnimatableTracksStartTogether) {
    struct Case {
        Animatable made;
        float speed;
    };
    // Both constructors are covered: without a speed it is 1, and a given speed changes neither
    // track. The current and previous tracks begin with the same animation, at time 0 and full
    // weight.
    for (const Case& c : {Case{Animatable(AnimationId(3)), 1.0f}, Case{Animatable(AnimationId(3), 0.5f), 0.5f}}) {
        for (const auto& track : {c.made.current, c.made.previous}) {
            EXPECT_EQ(track.animation, AnimationId::EATING);
            EXPECT_EQ(track.time, 0.0f);
            EXPECT_EQ(track.weight, 1.0f);
        }
        EXPECT_EQ(c.made.speed, c.speed);
    }
}

TEST(ObjectComponents, VelocityTurnsAtMostASixthOfATurnPerSecond) {
    const Velocity velocity({1.0f, 0.0f, 0.0f}, 2.0f);
    // A sixth of a turn is 2 pi / 6 = pi / 3. It is narrowed to float first, since the exact
    // comparison would fail against the unrounded double.
    EXPECT_EQ(velocity.maxRadiansRotatePerSecond, float(std::numbers::pi / 3.0));
    EXPECT_EQ(velocity.speed, 2.0f);
}

// Three entries with IDLING listed twice make two states, and IDLING keeps the duration 2 of its
// first entry, not the later 9.
TEST(ObjectComponents, AStateMachineKeepsTheFirstEntryOfAState) {
    using Entry = Systems::StateMachine::StateEntry;
    struct Case {
        std::vector<Entry> table;
        std::size_t states;
        float idlingDuration;
    };
    const Case cases[] = {
        {{}, 0, -1.0f},
        {{Entry{BehaviourState::IDLING, 2.0f, {}}, Entry{BehaviourState::WALKING, 1.0f, {}},
          Entry{BehaviourState::IDLING, 9.0f, {}}},
         2,
         2.0f},
    };
    for (const Case& c : cases) {
        const Systems::StateMachine machine(c.table);
        EXPECT_EQ(machine.states.size(), c.states);
        EXPECT_EQ(machine.timer, 0.0f);
        // A negative duration marks the case without an IDLING entry, for which at() would throw.
        if (c.idlingDuration >= 0)
            EXPECT_EQ(machine.states.at(BehaviourState::IDLING).duration, c.idlingDuration);
    }
}

TEST(ObjectComponents, EfficiencyMultipliesItsValidOutputLines) {
    Efficiency fresh;
    EXPECT_EQ(fresh.multiplier(), 1.0);
    EXPECT_EQ(fresh.inverseMultiplier(), 1.0f);
    for (const EfficiencyLine* line : {&fresh.labour, &fresh.upkeepCost2, &fresh.mill}) {
        EXPECT_EQ(line->efficiency, 1.0);
        EXPECT_FALSE(line->valid);
    }

    struct Case {
        double labour, mill, production;
        double multiplier;
        float inverse;
    };
    // Labour 2 and mill 2 multiply to 4, with inverse 1 / 4 = 0.25. For 0.5 the inverse would be 2
    // but stays at 1, so a poor building's inverse never rises above that of a normal one.
    for (const Case& c : {Case{2.0, 2.0, 9.0, 4.0, 0.25f}, Case{0.5, 1.0, 9.0, 0.5, 1.0f}}) {
        Efficiency efficiency;
        efficiency.labour = {0, 0, c.labour, true, Currency::NOTHING};
        efficiency.mill = {0, 0, c.mill, true, Currency::NOTHING};
        efficiency.production = {0, 0, c.production, true, Currency::NOTHING}; // not a factor
        EXPECT_EQ(efficiency.multiplier(), c.multiplier);
        EXPECT_EQ(efficiency.inverseMultiplier(), c.inverse);
    }
}

// Cells and subscriptions belong to one producer: a copy starts with both empty, while the source
// keeps its own.
TEST(ObjectComponents, ACopiedCurrencyProducerStartsWithoutTheOriginalsCaches) {
    Systems::GeneratesCurrency producer;
    producer.cells.push_back({1, 2});
    const Systems::GeneratesCurrency copy = producer;
    EXPECT_TRUE(copy.cells.empty());
    EXPECT_TRUE(copy.subscriptions.empty());
    EXPECT_EQ(producer.cells.size(), 1u);
}

} // namespace
