#pragma once

#include "Simulation/Objects/BehaviourState.h"

namespace Simulation::Objects::Components {

// The behaviour state of an animal.
struct State {
    State() = default;
    State(BehaviourState state, bool changed) : state(state), changed(changed) {}

    BehaviourState state = BehaviourState::NOTHING;
    // Switched during the current step.
    bool changed = false;
};

} // namespace Simulation::Objects::Components
