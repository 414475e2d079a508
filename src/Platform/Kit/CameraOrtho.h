#pragma once

#include "Platform/Kit/Camera.h"

namespace Kit {

// A parallel projection between left, right, bottom, top, near and far,
// measured from the eye along its right, up and view directions.
class CameraOrtho : public Camera {
public:
    CameraOrtho() = default;
    CameraOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    void setOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    float getLeft() const { return left; }
    float getRight() const { return right; }
    float getBottom() const { return bottom; }
    float getTop() const { return top; }

    glm::mat4 getProjectionMatrix() const override;
    // Rays start on the image plane at the eye and run along the view direction.
    Ray generateRay(float u, float v, float imagePlaneAspectRatio) const override;

private:
    float left = -1.0f, right = 1.0f, bottom = -1.0f, top = 1.0f;
};

} // namespace Kit
