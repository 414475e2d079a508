#pragma once

#include "Display/Layers/DepthSorting/IndicesProvider.h"

namespace Display::Layers::DepthSorting {

// Sorts at once, on the calling thread.
class SimpleIndicesProvider : public IndicesProvider {
public:
    void indicesFor(const Layer& layer, Chunk& chunk, glm::ivec2 gridSize, glm::vec2 relativePosition,
                    const Kit::CameraPersp& camera, std::int32_t mode) override;
};

} // namespace Display::Layers::DepthSorting
