#pragma once

#include "Simulation/Objects/Systems/SteeringForce.h"

namespace Entities {
class Registry;
}
namespace Simulation::Objects {
class ObjectCache;
}

namespace Simulation::Objects::Systems {

// Steering away from other objects.
struct Avoids : SteeringForce {
    static void run(Entities::Registry& entities, ObjectCache& objectCache);
};

} // namespace Simulation::Objects::Systems
