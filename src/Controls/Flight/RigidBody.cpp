/*
 * Integrates a rigid body's motion: addForceAtPoint gathers force and torque, and update turns the
 * sums into velocity, position and orientation, then clears them, so forces have to be added anew
 * before each step.
 */
#include "Controls/Flight/RigidBody.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace phi {

RigidBody::RigidBody(float mass, const glm::mat3& inertia)
    : mass(mass), inertia(inertia), inverseInertia(glm::inverse(inertia)) {}

void RigidBody::addForceAtPoint(const glm::vec3& f, const glm::vec3& point) {
    force += orientation * f;
    torque += glm::cross(point, f);
}

void RigidBody::update(float dt) {
    glm::vec3 acceleration = force / mass;
    if (applyGravity)
        acceleration.y -= gravity;

    // Limited before this step's acceleration, so a step may end a little
    // above the limit.
    const float speed = glm::length(velocity);
    if (speed > maxSpeed)
        velocity /= speed / maxSpeed;
    velocity += acceleration * dt;
    position += velocity * dt;

    const glm::vec3 angularAcceleration =
        inverseInertia * (torque - glm::cross(angularVelocity, inertia * angularVelocity));
    angularVelocity += angularAcceleration * dt;
    // Each axis is clamped by itself, so a combined spin can reach about 0.87 radians per second.
    angularVelocity = glm::clamp(angularVelocity, -maxAngularSpeed, maxAngularSpeed);

    // The spin multiplies from the right because the angular velocity is in the body frame; adding
    // half of it stretches the quaternion, hence the normalising below.
    const glm::quat spin = orientation * glm::quat(0.0f, angularVelocity);
    const glm::quat q = orientation + spin * (dt * 0.5f);
    const float length = glm::length(q);
    orientation = length > 0.0f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);

    force = glm::vec3(0.0f);
    torque = glm::vec3(0.0f);
}

} // namespace phi
