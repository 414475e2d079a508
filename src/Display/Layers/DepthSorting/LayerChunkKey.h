#pragma once

#include "Display/Layers/ChunkNode.h"

#include <cstdint>

namespace Display::Layers::DepthSorting {

// Two layers may ask for the same node; their lists are kept apart.
struct LayerChunkKey {
    std::int64_t layerId;
    ChunkNode chunk;

    bool operator<(const LayerChunkKey& other) const {
        if (layerId != other.layerId)
            return layerId < other.layerId;
        return chunk < other.chunk;
    }
};

} // namespace Display::Layers::DepthSorting
