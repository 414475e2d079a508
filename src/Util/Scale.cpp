/*
 * Converts coordinates between resolution codes, through one integer fraction or two float
 * factors, and aligns them to grids.
 */
#include "Util/Scale.h"

namespace Util::Scale {

namespace {

float factor(int code) { return code >= 0 ? static_cast<float>(code) : 1.0f / static_cast<float>(-code); }

int alignComponentDown(int c, int s) {
    if (c >= 0)
        return c - c % s;
    // Since % keeps the dividend's sign, -3 with step 2 gives -5 - (-1) = -4.
    return (c - s) - (c - s) % s;
}

} // namespace

// 2 and 8 give -4, the code for a quarter.
int ratio(int a, int b) { return a < b ? -(b / a) : a / b; }

glm::ivec2 convert(glm::ivec2 v, int from, int to) {
    // Both codes fold into one fraction, so truncation happens once: from -2 to 4 is 1 / 8, and 20
    // becomes 2.
    int numerator = from > 0 ? from : 1;
    int denominator = from > 0 ? 1 : -from;
    if (to > 0)
        denominator *= to;
    else
        numerator *= -to;
    return {numerator * v.x / denominator, numerator * v.y / denominator};
}

glm::ivec2 multiply(glm::ivec2 v, int scale) { return convert(v, scale, 1); }
glm::ivec2 divide(glm::ivec2 v, int scale) { return convert(v, 1, scale); }

glm::vec2 convertF(glm::vec2 v, int from, int to) { return v * factor(from) / factor(to); }
glm::vec2 multiplyF(glm::vec2 v, int scale) { return convertF(v, scale, 1); }
glm::vec2 divideF(glm::vec2 v, int scale) { return convertF(v, 1, scale); }

int alignTowardZero(int a, int b) { return a - a % b; }

glm::ivec2 alignDown(glm::ivec2 v, glm::ivec2 step) {
    return {alignComponentDown(v.x, step.x), alignComponentDown(v.y, step.y)};
}

} // namespace Util::Scale
