#pragma once

#include "Simulation/Objects/Systems/SteeringForce.h"

namespace Entities {
class Registry;
}
namespace Simulation::Objects {
class ObjectCache;
}

namespace Simulation::Objects::Systems {

// Steering away from close neighbours.
struct Separation : SteeringForce {
    float radius = 0.0f; // within which neighbours push

    static void run(Entities::Registry& entities, ObjectCache& objectCache);
};

} // namespace Simulation::Objects::Systems
