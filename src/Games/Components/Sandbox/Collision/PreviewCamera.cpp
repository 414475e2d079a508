#include "Games/Components/Sandbox/Collision/PreviewCamera.h"

#include "Util/Cameras/TerrainCameraSettings.h"

#include <glm/trigonometric.hpp>

namespace Games::Components::Sandbox::Collision {

namespace {

// The terrain camera's own field, so the preview frames what it aims at.
constexpr float fieldOfView = 60.0f;
constexpr float nearClip = 0.1f;
constexpr float farClip = 1000.0f;

} // namespace

PreviewCamera::PreviewCamera() { camera.setPerspective(fieldOfView, 1.0f, nearClip, farClip); }

void PreviewCamera::orbit(const glm::vec3& target, int direction, float distance, float pitchDegrees) {
    yaw = Controls::TerrainCameraSettings::compassYaw(direction);
    pitch = glm::radians(pitchDegrees);
    eye = target + Controls::TerrainCameraSettings::backVector(yaw, pitch) * distance;
    place();
}

void PreviewCamera::follow(const glm::vec3& eyePosition, float yawRadians, float pitchRadians) {
    eye = eyePosition;
    yaw = yawRadians;
    pitch = pitchRadians;
    place();
}

void PreviewCamera::setAspectRatio(float aspect) { camera.setPerspective(fieldOfView, aspect, nearClip, farClip); }

// Yaw and pitch as the terrain camera counts them, so the world started from
// the preview can be seen from the same side.
void PreviewCamera::place() {
    const glm::vec3 back = Controls::TerrainCameraSettings::backVector(yaw, pitch);
    camera.lookAt(eye, eye - back, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::vec3 PreviewCamera::pointOnPlane(glm::vec2 normalised) const {
    const Kit::Ray ray = camera.generateRay(normalised.x, normalised.y, camera.getAspectRatio());
    float t = 0.0f;
    if (!ray.calcPlaneIntersection(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), &t))
        return glm::vec3(0.0f);
    return ray.calcPosition(t);
}

} // namespace Games::Components::Sandbox::Collision
