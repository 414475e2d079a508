/*
 * Pushes with throttle times thrust: 0.7 of 2500 N gives 1750 N.
 */
#include "Controls/Flight/SimpleEngine.h"

#include "Controls/Flight/RigidBody.h"

namespace phi {

void SimpleEngine::applyForces(RigidBody& body, float) {
    body.addForceAtPoint({throttle * thrust, 0.0f, 0.0f}, position);
}

} // namespace phi
