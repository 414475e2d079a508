#pragma once

#include "Display/Layers/ChunkNode.h"
#include "Util/Services/Message.h"

#include <cstdint>
#include <vector>

namespace Display::Layers::DepthSorting {

// Kind 27: a chunk's cell indices sorted back to front, for the layer that asked.
struct IndexGenerateResponse : Util::Services::Message {
    IndexGenerateResponse(std::vector<std::uint16_t> indices, std::int64_t layerId, ChunkNode chunk)
        : indices(std::move(indices)), layerId(layerId), chunk(std::move(chunk)) {}

    std::vector<std::uint16_t> indices;
    std::int64_t layerId;
    ChunkNode chunk;
};

} // namespace Display::Layers::DepthSorting
