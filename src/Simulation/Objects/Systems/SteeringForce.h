#pragma once

#include <glm/vec3.hpp>

namespace Simulation::Objects::Systems {

// The first two fields of every steering record: the force its system worked
// out this step, and how much of it the velocity update takes.
struct SteeringForce {
    glm::vec3 force{0.0f};
    float weight = 0.0f;
};

} // namespace Simulation::Objects::Systems
