/*
 * Builds the perspective projection, ordinary or with reversed depth, and the matching rays from
 * the eye through the image.
 */
#include "Platform/Kit/CameraPersp.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace Kit {

CameraPersp::CameraPersp(int pixelWidth, int pixelHeight, float fovDegrees, float nearPlane, float farPlane) {
    // Converted before dividing, as whole numbers would turn 1920 / 1080 into 1.
    setPerspective(fovDegrees, float(pixelWidth) / float(pixelHeight), nearPlane, farPlane);
}

void CameraPersp::setPerspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    fov = fovDegrees;
    aspectRatio = aspect;
    nearClip = nearPlane;
    farClip = farPlane;
}

glm::mat4 CameraPersp::getProjectionMatrix() const {
    const float fovRadians = glm::radians(fov);
    if (!reversedDepth)
        return glm::perspective(fovRadians, aspectRatio, nearClip, farClip);
    // Near maps to 1 and far to 0, so float depth keeps its precision far
    // away, where the terrain needs it.
    const float f = 1.0f / std::tan(fovRadians * 0.5f);
    glm::mat4 projection(0.0f);
    projection[0][0] = f / aspectRatio;
    projection[1][1] = f;
    // With near 1 and far 11 this is 0.1 and the offset below 1.1: at distance 1 depth is (1.1 -
    // 0.1) / 1 = 1, at distance 11 it is (1.1 - 1.1) / 11 = 0.
    projection[2][2] = nearClip / (farClip - nearClip);
    projection[2][3] = -1.0f;
    projection[3][2] = farClip * nearClip / (farClip - nearClip);
    return projection;
}

Ray CameraPersp::generateRay(float u, float v, float imagePlaneAspectRatio) const {
    const float halfHeight = std::tan(glm::radians(fov) * 0.5f);
    // Uses the caller's aspect ratio, not the stored one; u = 0.5 gives 0, the middle of the
    // image.
    const float x = (2.0f * u - 1.0f) * halfHeight * imagePlaneAspectRatio;
    const float y = (2.0f * v - 1.0f) * halfHeight;
    const glm::vec3 direction = glm::normalize(getViewDirection() + getRightDirection() * x + getUpDirection() * y);
    return Ray(eyePoint, direction);
}

} // namespace Kit
