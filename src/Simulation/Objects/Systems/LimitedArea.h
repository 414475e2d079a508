#pragma once

#include "Simulation/Objects/Systems/SteeringForce.h"

#include <glm/vec3.hpp>

namespace Entities {
class Registry;
}

namespace Simulation::Objects::Systems {

// Steering back into a box, in local coordinates.
struct LimitedArea : SteeringForce {
    glm::vec3 minimum{0.0f};
    glm::vec3 maximum{0.0f};
    // How far inside the box the push starts.
    float margin = 0.0f;

    static void run(Entities::Registry& entities);
};

} // namespace Simulation::Objects::Systems
