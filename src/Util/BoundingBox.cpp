/*
 * Measures a point's distance to an axis-aligned box by dropping axes without overshoot.
 */
#include "Util/BoundingBox.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace Util {

float BoundingBox::distanceTo(glm::vec3 point) const {
    const glm::vec3 outside = glm::max(glm::abs(point - centre) - halfSize, glm::vec3(0.0f));
    return glm::length(outside);
}

} // namespace Util
