/*
 * Stateless helpers for turns, triangle weights, direction decoding and listing grid cells.
 */
#include "Util/Geometry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Util::Geometry {

namespace {

float cross(glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; }

} // namespace

bool turnsClockwise(glm::vec2 a, glm::vec2 p, glm::vec2 c) {
    return (p.y - a.y) * (c.x - a.x) - 0.00001f > (c.y - a.y) * (p.x - a.x);
}

glm::vec3 barycentric(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // Twice the signed triangle area; dividing by it cancels the sign, so either winding works,
    // and a point outside gets a negative weight.
    const float k = cross(b - a, c - a);
    const float wb = cross(p - a, c - a) / k;
    const float wc = cross(b - a, p - a) / k;
    return {1.0f - wb - wc, wb, wc};
}

glm::vec3 decodeOctahedral(glm::vec2 uv) {
    // Inside the unit square the two absolute values sum to at most 1, so y stays at or above zero
    // and the border lands on the horizon: (1, 0) gives (1, 0, 0).
    const float u = uv.x, v = uv.y;
    return glm::normalize(glm::vec3(u - v, 1.0f - std::abs(u - v) - std::abs(u + v - 1.0f), u + v - 1.0f));
}

} // namespace Util::Geometry

namespace Util::Grid {

std::vector<glm::ivec2> cellsInRect(glm::vec2 min, glm::vec2 max, glm::ivec2 step, glm::ivec2 limit) {
    const glm::ivec2 low(int(min.x), int(min.y));
    const glm::ivec2 high(int(max.x), int(max.y));
    // C++'s remainder keeps the dividend's sign, so a negative start moves toward zero.
    const glm::ivec2 start = low - low % step;
    // One step past the cell holding max, as the loops exclude the end: 5 to 12 with step 4 gives
    // 4, 8 and 12. Steps must be positive.
    const glm::ivec2 end = high - high % step + step;
    const auto clampTo = [](int value, int limitValue) { return std::max(std::min(value, limitValue), 0); };
    const int x0 = clampTo(start.x, limit.x), x1 = clampTo(end.x, limit.x);
    const int y0 = clampTo(start.y, limit.y), y1 = clampTo(end.y, limit.y);
    std::vector<glm::ivec2> cells;
    for (int x = x0; x < x1; x += step.x)
        for (int y = y0; y < y1; y += step.y)
            cells.emplace_back(x, y);
    return cells;
}

} // namespace Util::Grid
