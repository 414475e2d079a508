#pragma once

#include "Simulation/Objects/Systems/SteeringForce.h"

namespace Simulation::Objects::Systems {

// Steering away from other objects.
struct Avoids : SteeringForce {};

} // namespace Simulation::Objects::Systems
