#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <vector>

namespace Util::Geometry {

// True when c - a turns clockwise onto p - a by more than a small tolerance,
// so points on (or next to) the line a-c give false.
bool turnsClockwise(glm::vec2 a, glm::vec2 p, glm::vec2 c);

// Even-odd rule along a ray toward increasing x; the first corner itself counts as inside.
bool quadContains(const std::array<glm::vec2, 4>& quad, glm::vec2 p);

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
