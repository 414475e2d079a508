#pragma once

#include "Simulation/Objects/Systems/SteeringForce.h"

namespace Simulation::Objects::Systems {

// Steering away from close neighbours.
struct Separation : SteeringForce {
    float radius = 0.0f; // within which neighbours push
};

} // namespace Simulation::Objects::Systems
