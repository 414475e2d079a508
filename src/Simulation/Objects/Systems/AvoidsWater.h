/*
 * Declares a steering force that is recomputed from height samples while its object moves, and
 * kept while it stands.
 */
#pragma once

#include "Simulation/Objects/Systems/SteeringForce.h"

namespace Entities {
class Registry;
}
namespace Simulation::Objects {
class HeightCache;
}

namespace Simulation::Objects::Systems {

// Steering away from water.
struct AvoidsWater : SteeringForce {
    static void run(Entities::Registry& entities, HeightCache& heightCache);
};

} // namespace Simulation::Objects::Systems
