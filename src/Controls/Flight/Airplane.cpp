#include "Controls/Flight/Airplane.h"

#include <algorithm>

namespace phi {

Airplane::Airplane(float mass, const glm::mat3& inertia, std::vector<Wing> wings, std::vector<Engine*> engines)
    : engines(std::move(engines)), wings(std::move(wings)) {
    this->mass = mass;
    this->inertia = inertia;
}

// The stick knows only the four surfaces in their fixed order; an aircraft
// built otherwise keeps the control inputs its wings were given.
void Airplane::setControlInputs() {
    if (wings.size() != 4)
        return;
    wings[0].controlInput = std::clamp(joystick.x, -1.0f, 1.0f);
    wings[1].controlInput = std::clamp(-joystick.x, -1.0f, 1.0f);
    wings[2].controlInput = std::clamp(-joystick.z, -1.0f, 1.0f);
    wings[3].controlInput = std::clamp(-joystick.y, -1.0f, 1.0f);
}

void Airplane::update(float dt) {
    setControlInputs();
    for (const Wing& wing : wings)
        wing.applyForces(*this, dt);
    for (Engine* engine : engines) {
        engine->throttle = throttle;
        engine->applyForces(*this, dt);
    }
    RigidBody::update(dt);
}

} // namespace phi
