#pragma once

#include "Platform/Kit/CameraPersp.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Games::Components::Sandbox::Collision {

// The projection the sandbox draws its plates with: the pose of the camera
// the player moves (or, with no window to move one in, a fixed orbit) seen
// through a lens of the preview image's own shape. The plane is the
// sandbox's y = 0.
class PreviewCamera {
public:
    PreviewCamera();

    // Looks at the target from one of the eight compass directions (yaw =
    // direction x 45 degrees), from a distance and a pitch above the plane.
    void orbit(const glm::vec3& target, int direction, float distance, float pitchDegrees);
    // Takes a pose as the terrain camera counts it: its eye, yaw and pitch.
    void follow(const glm::vec3& eye, float yaw, float pitch);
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
    glm::vec3 eye{0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
};

} // namespace Games::Components::Sandbox::Collision
