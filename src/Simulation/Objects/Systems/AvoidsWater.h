#pragma once

#include "Simulation/Objects/Systems/SteeringForce.h"

namespace Simulation::Objects::Systems {

// Steering away from water.
struct AvoidsWater : SteeringForce {};

} // namespace Simulation::Objects::Systems
