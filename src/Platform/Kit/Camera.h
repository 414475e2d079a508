#pragma once

#include "Platform/Kit/Frustum.h"
#include "Platform/Kit/Ray.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Kit {

// Where a camera stands and looks; its projection comes from a subclass.
// Matrices are computed when asked, so setters stay cheap.
class Camera {
public:
    virtual ~Camera() = default;

    void setEyePoint(const glm::vec3& eye) { eyePoint = eye; }
    const glm::vec3& getEyePoint() const { return eyePoint; }
    void setWorldUp(const glm::vec3& up) { worldUp = up; }
    const glm::vec3& getWorldUp() const { return worldUp; }
    // Turns to face the target from the current eye point.
    void lookAt(const glm::vec3& target);
    void lookAt(const glm::vec3& eye, const glm::vec3& target);
    void lookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);
    void setOrientation(const glm::quat& value) { orientation = glm::normalize(value); }
    const glm::quat& getOrientation() const { return orientation; }
    glm::vec3 getViewDirection() const { return orientation * glm::vec3(0.0f, 0.0f, -1.0f); }
    glm::vec3 getRightDirection() const { return orientation * glm::vec3(1.0f, 0.0f, 0.0f); }
    glm::vec3 getUpDirection() const { return orientation * glm::vec3(0.0f, 1.0f, 0.0f); }

    void setNearClip(float value) { nearClip = value; }
    void setFarClip(float value) { farClip = value; }
    float getNearClip() const { return nearClip; }
    float getFarClip() const { return farClip; }
    void setAspectRatio(float value) { aspectRatio = value; }
    float getAspectRatio() const { return aspectRatio; }

    glm::mat4 getViewMatrix() const;
    virtual glm::mat4 getProjectionMatrix() const = 0;
    // Whether the projection's depth runs 0..1 (needs glClipControl) or -1..1.
    virtual bool isZeroToOneDepth() const { return false; }
    Frustum getFrustum() const { return Frustum(getProjectionMatrix() * getViewMatrix(), isZeroToOneDepth()); }

    // The ray through a screen position, u to the right and v up, both 0..1,
    // for an image of the aspect ratio (width / height).
    virtual Ray generateRay(float u, float v, float imagePlaneAspectRatio) const = 0;

protected:
    glm::vec3 eyePoint{0.0f};
    glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    float aspectRatio = 1.0f;
};

} // namespace Kit
