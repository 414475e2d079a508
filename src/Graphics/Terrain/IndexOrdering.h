#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace Kit {
class CameraPersp;
}

namespace Graphics::Terrain {

// The point indices of a w x h chunk in row-major order (z outer, x inner).
std::vector<uint16_t> sequentialIndices(glm::ivec2 size);

// Reorders a chunk's point indices farthest first, so blended plant
// billboards reach the GPU back to front. `origin` is the chunk's x and z in
// cells; each point sits at its cell plus the plant offset the biomes give it.
// With `projected` the key is the window depth of the point lifted to height
// 12; looking nearly straight down or up it is the squared distance from the
// eye; otherwise the distance along the horizontal view direction.
// Throws "too many indices" past 65,536 points and "wrong number of indices"
// when the list is not one index below w·h per point; the list is unchanged
// then. Works on its arguments only, so any thread may call it.
void sortIndicesByDepth(std::vector<uint16_t>& indices, glm::ivec2 size, glm::vec2 origin,
                        const Kit::CameraPersp& camera, bool projected);

} // namespace Graphics::Terrain
