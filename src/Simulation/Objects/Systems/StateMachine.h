#pragma once

#include "Simulation/Objects/BehaviourState.h"

#include <map>
#include <vector>

namespace Entities {
class Registry;
}

namespace Simulation::Objects::Systems {

// Random behaviour states: each state lasts its duration, then a roll picks the next.
struct StateMachine {
    struct Transition {
        BehaviourState target = BehaviourState::NOTHING;
        float probability = 0.0f; // 0 to 1
    };
    struct StateEntry {
        BehaviourState state = BehaviourState::NOTHING;
        float duration = 0.0f; // seconds before the next roll
        std::vector<Transition> transitions;
    };

    StateMachine() = default;
    explicit StateMachine(const std::vector<StateEntry>& table) { setStates(table); }
    StateMachine(const StateMachine&) = default;
    StateMachine& operator=(const StateMachine&) = default;
    StateMachine(StateMachine&&) = default;
    StateMachine& operator=(StateMachine&&) = default;
    virtual ~StateMachine() = default;

    // Enters each entry under its state; of two entries for one state the first stays.
    virtual void setStates(const std::vector<StateEntry>& table) {
        for (const StateEntry& entry : table)
            states.emplace(entry.state, entry);
    }

    std::map<BehaviourState, StateEntry> states;
    // Seconds until the next roll; 0 makes the first pass roll at once.
    float timer = 0.0f;

    static void run(Entities::Registry& entities);
};

} // namespace Simulation::Objects::Systems
