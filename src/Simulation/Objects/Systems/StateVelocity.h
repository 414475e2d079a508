#pragma once

#include "Simulation/Objects/BehaviourState.h"

#include <map>

namespace Simulation::Objects::Systems {

// Speed per behaviour state, world units per second.
struct StateVelocity {
    std::map<BehaviourState, float> speeds;
};

} // namespace Simulation::Objects::Systems
