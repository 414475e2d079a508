/*
 * Spreads points over the unit square by pairing the digit reversals of one counter in two bases.
 */
#include "Graphics/Terrain/HaltonPoints.h"

namespace Graphics::Terrain {

std::vector<glm::vec2> haltonPoints(int a, int b, int count) {
    std::vector<glm::vec2> points;
    if (count <= 0)
        return points;
    points.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        points.emplace_back(radicalInverse(i, a), radicalInverse(i, b));
    return points;
}

float radicalInverse(int i, int base) {
    float result = 0.0f;
    float factor = 1.0f;
    // For i = 6 in base 2 the digits 0, 1, 1 add 0, 0.25 and 0.125, giving 0.375.
    while (i > 0) {
        factor /= float(base);
        result += float(i % base) * factor;
        i /= base;
    }
    return result;
}

} // namespace Graphics::Terrain
