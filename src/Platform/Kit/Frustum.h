#pragma once

#include "Platform/Kit/AxisAlignedBox.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace Kit {

// The six planes of a view volume, normals pointing inwards (ax + by + cz + d >= 0 inside).
class Frustum {
public:
    Frustum() = default;
    // From a projection times view matrix; works for either depth range since
    // the near plane is taken from w + z only where z's range starts at -w.
    explicit Frustum(const glm::mat4& viewProjection, bool zeroToOneDepth = false);

    bool contains(const glm::vec3& point) const;
    // False only when the box lies wholly outside one plane (the standard
    // conservative test: a box near a corner may pass though outside).
    bool intersects(const AxisAlignedBox& box) const;
    const std::array<glm::vec4, 6>& getPlanes() const { return planes; }

private:
    std::array<glm::vec4, 6> planes{};
};

} // namespace Kit
