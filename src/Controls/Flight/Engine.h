/*
 * Interface through which an airplane's engines add their force to a body.
 */
#pragma once

namespace phi {

class RigidBody;

struct Engine {
    virtual ~Engine() = default;
    virtual void applyForces(RigidBody& body, float dt) = 0;

    float throttle = 0.25f;
};

} // namespace phi
