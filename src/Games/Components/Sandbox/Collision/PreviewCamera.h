#pragma once

#include "Platform/Kit/CameraPersp.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Games::Components::Sandbox::Collision {

// The sandbox's view of its plates: it orbits a target from one of the eight
// compass directions (yaw = direction x 45 degrees), at a distance and a pitch
// above the plane. The plane is the sandbox's y = 0.
class PreviewCamera {
public:
    PreviewCamera();

    void orbit(const glm::vec3& target, int direction, float distance, float pitchDegrees);
    // Width over height of the image the camera draws into.
    void setAspectRatio(float aspect);

    float getYaw() const { return yaw; }
    float getPitch() const { return pitch; }
    const Kit::CameraPersp& getCamera() const { return camera; }

    // Where the view ray through a position of the image ((0, 0) lower left,
    // (1, 1) upper right) meets the plane.
    glm::vec3 pointOnPlane(glm::vec2 normalised) const;

private:
    void place();

    Kit::CameraPersp camera;
    glm::vec3 target{0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
    float distance = 1.0f;
};

} // namespace Games::Components::Sandbox::Collision
