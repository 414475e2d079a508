#pragma once

#include "Platform/Kit/Camera.h"

namespace Kit {

// A perspective camera. With reversed depth the projection sends the near
// plane to depth 1 and the far plane to 0 (for a 0..1 clip range, as set by
// glClipControl); otherwise it is the ordinary -1..1 projection.
class CameraPersp : public Camera {
public:
    CameraPersp() = default;
    CameraPersp(int pixelWidth, int pixelHeight, float fovDegrees, float nearPlane, float farPlane);

    // Vertical field of view in degrees.
    void setPerspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    void setFov(float degrees) { fov = degrees; }
    float getFov() const { return fov; }
    void setReversedDepth(bool value) { reversedDepth = value; }
    bool isReversedDepth() const { return reversedDepth; }

    glm::mat4 getProjectionMatrix() const override;
    bool isZeroToOneDepth() const override { return reversedDepth; }
    Ray generateRay(float u, float v, float imagePlaneAspectRatio) const override;

private:
    float fov = 35.0f;
    bool reversedDepth = false;
};

} // namespace Kit
