/*
 * Intersects the camera's ray with a horizontal plane and turns the hit distance into a point; a
 * failed intersection still yields a point at the requested height.
 */
#include "Controls/CameraPointOnPlane.h"

#include "Controls/Camera.h"

namespace Controls {

glm::vec3 cameraPointOnPlane(const Camera& camera, glm::vec2 screenPosition, float height) {
    const Kit::Ray ray = camera.generateRay(screenPosition);
    float t = 0.0f;
    if (!ray.calcPlaneIntersection(glm::vec3(0.0f, height, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), &t))
        return {0.0f, height, 0.0f};
    return ray.calcPosition(t);
}

} // namespace Controls
