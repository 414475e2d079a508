#pragma once

#include "Controls/Flight/Engine.h"
#include "Controls/Flight/RigidBody.h"
#include "Controls/Flight/Wing.h"

#include <vector>

namespace phi {

// Four surfaces (left wing, right wing, elevator, rudder) and the engines,
// steered by a stick.
struct Airplane : RigidBody {
    // The body keeps the default inverse inertia, whatever inertia is given.
    Airplane(float mass, const glm::mat3& inertia, std::vector<Wing> wings, std::vector<Engine*> engines);

    void update(float dt) override;

    // x roll, y yaw, z pitch.
    glm::vec3 joystick{0.0f};
    float throttle = 0.25f;
    // Not owned.
    std::vector<Engine*> engines;
    std::vector<Wing> wings;

private:
    void setControlInputs();
};

} // namespace phi
