#pragma once

#include <glm/vec3.hpp>

namespace Simulation::Objects::Components {

// Heading and speed of a moving object.
struct Velocity {
    static constexpr float defaultMaxRadiansRotatePerSecond = 1.0471976f; // a sixth of a turn

    Velocity() = default;
    Velocity(glm::vec3 direction, float speed) : direction(direction), speed(speed) {}

    glm::vec3 direction{0.0f}; // unit vector, world axes
    float speed = 1.0f;        // world units per second
    float maxRadiansRotatePerSecond = defaultMaxRadiansRotatePerSecond;
};

} // namespace Simulation::Objects::Components
