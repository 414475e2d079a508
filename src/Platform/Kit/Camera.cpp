/*
 * Turns look-at requests into an orientation and builds the view matrix from it and the eye point.
 */
#include "Platform/Kit/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Kit {

void Camera::lookAt(const glm::vec3& target) { lookAt(eyePoint, target, worldUp); }

void Camera::lookAt(const glm::vec3& eye, const glm::vec3& target) { lookAt(eye, target, worldUp); }

void Camera::lookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    eyePoint = eye;
    worldUp = up;
    // With no direction to face, the old orientation stays, though the eye and up vector are
    // already stored.
    if (target == eye)
        return;
    // The view matrix's rotation is the inverse of the camera's orientation.
    const glm::mat4 view = glm::lookAt(eye, target, up);
    orientation = glm::normalize(glm::conjugate(glm::quat_cast(glm::mat3(view))));
}

glm::mat4 Camera::getViewMatrix() const {
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(orientation));
    // translate multiplies on the right, so points move first and rotate after.
    return glm::translate(rotation, -eyePoint);
}

} // namespace Kit
