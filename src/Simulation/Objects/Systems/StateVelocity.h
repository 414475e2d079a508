#pragma once

#include "Simulation/Objects/BehaviourState.h"

#include <map>

namespace Entities {
class Registry;
}

namespace Simulation::Objects::Systems {

// Speed per behaviour state, world units per second.
struct StateVelocity {
    std::map<BehaviourState, float> speeds;

    static void run(Entities::Registry& entities);
};

} // namespace Simulation::Objects::Systems
