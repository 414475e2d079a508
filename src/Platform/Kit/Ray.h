#pragma once

#include <glm/vec3.hpp>

namespace Kit {

// A half-line from an origin along a direction (not necessarily unit length).
class Ray {
public:
    Ray() = default;
    Ray(const glm::vec3& origin, const glm::vec3& direction) : origin(origin), direction(direction) {}

    const glm::vec3& getOrigin() const { return origin; }
    const glm::vec3& getDirection() const { return direction; }
    void setOrigin(const glm::vec3& value) { origin = value; }
    void setDirection(const glm::vec3& value) { direction = value; }
    glm::vec3 calcPosition(float t) const { return origin + direction * t; }

    // The t at which the ray's line meets the plane through `planeOrigin` with
    // `planeNormal`; t may be negative (behind the origin). False only when
    // the ray runs parallel to the plane.
    bool calcPlaneIntersection(const glm::vec3& planeOrigin, const glm::vec3& planeNormal, float* t) const;

private:
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
};

} // namespace Kit
