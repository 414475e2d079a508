#include "Platform/Kit/Frustum.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace Kit {

Frustum::Frustum(const glm::mat4& m, bool zeroToOneDepth) {
    const glm::mat4 rows = glm::transpose(m);
    planes[0] = rows[3] + rows[0]; // left
    planes[1] = rows[3] - rows[0]; // right
    planes[2] = rows[3] + rows[1]; // bottom
    planes[3] = rows[3] - rows[1]; // top
    // With depth 0..1 the volume is 0 <= z <= w; with -1..1 it is -w <= z <= w.
    // A reversed projection maps far to 0 and near to w, which the same two
    // planes bound, only with their names exchanged.
    planes[4] = zeroToOneDepth ? rows[2] : rows[3] + rows[2];
    planes[5] = rows[3] - rows[2];
    for (auto& plane : planes)
        plane /= glm::length(glm::vec3(plane));
}

bool Frustum::contains(const glm::vec3& point) const {
    for (const auto& plane : planes)
        if (glm::dot(glm::vec3(plane), point) + plane.w < 0.0f)
            return false;
    return true;
}

bool Frustum::intersects(const AxisAlignedBox& box) const {
    for (const auto& plane : planes) {
        // The box corner furthest along the plane's normal.
        const glm::vec3 corner(plane.x >= 0.0f ? box.max.x : box.min.x, plane.y >= 0.0f ? box.max.y : box.min.y,
                               plane.z >= 0.0f ? box.max.z : box.min.z);
        if (glm::dot(glm::vec3(plane), corner) + plane.w < 0.0f)
            return false;
    }
    return true;
}

} // namespace Kit
