#pragma once

#include "Controls/Flight/Engine.h"

#include <glm/vec3.hpp>

namespace phi {

// Pushes along the body's x axis from one point.
struct SimpleEngine : Engine {
    SimpleEngine(glm::vec3 position, float thrust) : position(position), thrust(thrust) {}
    void applyForces(RigidBody& body, float dt) override;

    // Body frame.
    glm::vec3 position;
    // At full throttle.
    float thrust;
};

} // namespace phi
