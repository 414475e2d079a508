#pragma once

#include <glm/vec3.hpp>

namespace Util {

struct BoundingBox {
    glm::vec3 centre{0.0f};
    glm::vec3 halfSize{0.0f};

    // Euclidean distance from the point to the box; 0 inside.
    float distanceTo(glm::vec3 point) const;
};

} // namespace Util
