#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace Util::Geometry {

// True when c - a turns clockwise onto p - a by more than a small tolerance,
// so points on (or next to) the line a-c give false.
bool turnsClockwise(glm::vec2 a, glm::vec2 p, glm::vec2 c);

// Even-odd rule along a ray toward increasing x; the first corner itself
// counts as inside. The four edges are worked out side by side with no
// branch on the corners: the height queries test corners just read from
// memory, and a branch on them would hold back the next query's reads until
// they arrived. Inline for the same reason.
inline bool quadContains(const std::array<glm::vec2, 4>& quad, glm::vec2 p) {
    using Four = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));
    // Edge i runs from corner i back to corner i - 1.
    const Four ux{quad[0].x, quad[1].x, quad[2].x, quad[3].x};
    const Four uy{quad[0].y, quad[1].y, quad[2].y, quad[3].y};
    const Four wx{quad[3].x, quad[0].x, quad[1].x, quad[2].x};
    const Four wy{quad[3].y, quad[0].y, quad[1].y, quad[2].y};
    const Four px{p.x, p.x, p.x, p.x};
    const Four py{p.y, p.y, p.y, p.y};
    const Mask straddles = (uy > py) ^ (wy > py);
    // A level edge divides by zero here; it never straddles, so the answer is masked.
    const Four x = (py - uy) * (wx - ux) / (wy - uy) + ux;
    const Mask crossings = straddles & (x > px);
    const bool inside = ((crossings[0] ^ crossings[1] ^ crossings[2] ^ crossings[3]) & 1) != 0;
    return (p.x == quad[0].x && p.y == quad[0].y) || inside;
}

// Weights of a, b and c for p. The triangle must not be degenerate.
glm::vec3 barycentric(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c);

// A point of the unit square onto the unit sphere, y up; the square's centre is straight up.
glm::vec3 decodeOctahedral(glm::vec2 uv);

} // namespace Util::Geometry

namespace Util::Grid {

// Lower corners of the step-aligned cells covering the rectangle, kept within
// 0..limit; x is the outer loop.
std::vector<glm::ivec2> cellsInRect(glm::vec2 min, glm::vec2 max, glm::ivec2 step, glm::ivec2 limit);

} // namespace Util::Grid
