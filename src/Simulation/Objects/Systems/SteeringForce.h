#pragma once

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace Simulation::Objects::Systems {

// The first two fields of every steering record: the force its system worked
// out this step, and how much of it the velocity update takes.
struct SteeringForce {
    glm::vec3 force{0.0f};
    float weight = 0.0f;
};

// The way a sum of pushes points, of length one; pushes that cancel out
// (neighbours on opposite sides at the same distance) push nowhere, where a
// plain normalise would give every later step of the object NaN.
inline glm::vec3 steeringDirection(glm::vec3 sum) {
    const float lengthSquared = glm::dot(sum, sum);
    return lengthSquared > 1e-12f ? sum / std::sqrt(lengthSquared) : glm::vec3(0.0f);
}

} // namespace Simulation::Objects::Systems
