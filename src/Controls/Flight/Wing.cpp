/*
 * Computes one surface's lift and drag in the body frame and hands them to the body as a force at
 * the wing's position, which also yields the torque that turns the aircraft.
 */
#include "Controls/Flight/Wing.h"

#include "Controls/Flight/Airfoil.h"
#include "Controls/Flight/RigidBody.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace phi {

float airDensity(float altitude) {
    const float temperature = 288.15f - altitude * 0.0065f;
    const float pressure = 101325.0f * std::pow(1.0f - altitude / 288.15f * 0.0065f, 5.25f);
    return pressure / temperature * 0.00348f;
}

void Wing::applyForces(RigidBody& body, float) const {
    // The surface's own velocity through the air: the body's, plus what its rotation adds at this
    // distance from the origin.
    const glm::vec3 airflow = glm::inverse(body.orientation) * body.velocity +
                              glm::cross(body.angularVelocity, position);
    const float speed = glm::length(airflow);
    if (speed <= 1e-8f)
        return;

    const glm::vec3 dragDirection = -airflow / speed;
    // Air along the normal has no side to lift towards: only drag then.
    const glm::vec3 across = glm::cross(dragDirection, normal);
    const glm::vec3 liftDirection =
        glm::dot(across, across) > 0.0f ? glm::normalize(glm::cross(across, dragDirection)) : glm::vec3(0.0f);

    // Rounding can carry the dot product of two unit vectors just past 1.
    const float sine = std::clamp(glm::dot(dragDirection, normal), -1.0f, 1.0f);
    const float angleOfAttack = std::asin(sine) * 57.29578f;

    auto [lift, drag] = airfoil->sample(angleOfAttack);
    // A flap ratio of 0.25 at full input adds half of clMax. This comes before the induced drag,
    // so deflecting a control surface costs drag too.
    if (flapRatio > 0.0f)
        lift += std::sqrt(flapRatio) * airfoil->clMax * controlInput;
    drag += lift * lift / (std::numbers::pi_v<float> * aspectRatio * efficiency);

    const float k = airDensity(body.position.y) * 0.5f * speed * speed * area;
    body.addForceAtPoint(liftDirection * lift * k + dragDirection * drag * k, position);
}

} // namespace phi
