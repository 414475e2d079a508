/*
 * Keeps a box as two corners and derives centre and size on request; by default both corners are
 * the origin.
 */
#pragma once

#include <glm/vec3.hpp>

namespace Kit {

struct AxisAlignedBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    AxisAlignedBox() = default;
    AxisAlignedBox(const glm::vec3& min, const glm::vec3& max) : min(min), max(max) {}
    glm::vec3 getCenter() const { return (min + max) * 0.5f; }
    glm::vec3 getSize() const { return max - min; }
};

} // namespace Kit
