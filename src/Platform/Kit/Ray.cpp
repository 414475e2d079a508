/*
 * Finds where a ray's line crosses a plane with one division of two dot products.
 */
#include "Platform/Kit/Ray.h"

#include <glm/geometric.hpp>

namespace Kit {

bool Ray::calcPlaneIntersection(const glm::vec3& planeOrigin, const glm::vec3& planeNormal, float* t) const {
    const float facing = glm::dot(direction, planeNormal);
    // Guards the division below; *t is left unwritten in this case.
    if (facing == 0.0f)
        return false;
    *t = glm::dot(planeOrigin - origin, planeNormal) / facing;
    return true;
}

} // namespace Kit
