#pragma once

#include "Controls/Flight/Transform.h"

#include <glm/mat3x3.hpp>

namespace phi {

inline constexpr float gravity = 9.80665f;

// A body of SI units whose y axis points up, moved by semi-implicit Euler
// steps. Forces are gathered in the world frame, torques in the body frame.
class RigidBody : public Transform {
public:
    explicit RigidBody(float mass = 100.0f, const glm::mat3& inertia = glm::mat3(40.0f));
    virtual ~RigidBody() = default;

    virtual void update(float dt);
    // Force and point in the body frame.
    void addForceAtPoint(const glm::vec3& force, const glm::vec3& point);

    glm::vec3 force{0.0f};
    glm::vec3 torque{0.0f};
    float mass;
    glm::vec3 velocity{0.0f};
    // Body frame, radians per second.
    glm::vec3 angularVelocity{0.0f};
    bool applyGravity = true;
    glm::mat3 inertia;
    // Taken once from the inertia given at construction and kept when
    // `inertia` changes later: the aircraft's handling was tuned against the
    // default body's inverse.
    glm::mat3 inverseInertia;

    static constexpr float maxSpeed = 300.0f;
    static constexpr float maxAngularSpeed = 0.5f;
};

} // namespace phi
