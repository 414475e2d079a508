#pragma once

#include <glm/vec2.hpp>

// Arithmetic on resolution codes: a code r > 0 stands for the factor r, a code
// r < 0 for 1 / -r (0 is not a code).
namespace Util::Scale {

// For positive scales: -(b / a) when a < b, else a / b.
int ratio(int a, int b);

// n * v / d per component, truncating toward zero, with n / d = f(from) / f(to).
glm::ivec2 convert(glm::ivec2 v, int from, int to);
glm::ivec2 multiply(glm::ivec2 v, int scale);
glm::ivec2 divide(glm::ivec2 v, int scale);

glm::vec2 convertF(glm::vec2 v, int from, int to);
glm::vec2 multiplyF(glm::vec2 v, int scale);
glm::vec2 divideF(glm::vec2 v, int scale);

// a - a % b: negative values move up toward zero.
int alignTowardZero(int a, int b);

// Per component: down to a multiple of the step; a negative exact multiple
// goes one step further (-4 with step 2 gives -6), as chunk grids expect.
glm::ivec2 alignDown(glm::ivec2 v, glm::ivec2 step);

} // namespace Util::Scale
