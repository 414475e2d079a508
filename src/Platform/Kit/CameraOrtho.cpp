/*
 * Implements the parallel camera: setOrtho stores the bounds that the projection and the rays
 * share.
 */
#include "Platform/Kit/CameraOrtho.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Kit {

CameraOrtho::CameraOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    setOrtho(left, right, bottom, top, nearPlane, farPlane);
}

void CameraOrtho::setOrtho(float l, float r, float b, float t, float nearPlane, float farPlane) {
    left = l;
    right = r;
    bottom = b;
    top = t;
    nearClip = nearPlane;
    farClip = farPlane;
    // Bounds of -2 to 2 across and -1 to 1 up give 4 / 2 = 2; a zero height gives 1 instead of
    // dividing by it.
    aspectRatio = (t != b) ? (r - l) / (t - b) : 1.0f;
}

glm::mat4 CameraOrtho::getProjectionMatrix() const { return glm::ortho(left, right, bottom, top, nearClip, farClip); }

// The aspect ratio is ignored, as the bounds already fix the shape.
Ray CameraOrtho::generateRay(float u, float v, float) const {
    const float x = left + u * (right - left);
    const float y = bottom + v * (top - bottom);
    return Ray(eyePoint + getRightDirection() * x + getUpDirection() * y, getViewDirection());
}

} // namespace Kit
