#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace Graphics::Terrain {

// Point i is (radicalInverse(i, a), radicalInverse(i, b)); none for a count
// of 0 or below. Any thread.
std::vector<glm::vec2> haltonPoints(int a, int b, int count);
// i's digits in `base` mirrored behind the point; 0 for i <= 0.
float radicalInverse(int i, int base);

} // namespace Graphics::Terrain
