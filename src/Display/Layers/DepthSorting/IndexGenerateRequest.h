#pragma once

#include "Display/Layers/ChunkNode.h"
#include "Platform/Kit/CameraPersp.h"
#include "Util/Services/Message.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace Display::Layers::DepthSorting {

// Kind 26: everything a sort of one chunk needs, copied, so the sorting
// thread shares nothing with the layer that asked.
struct IndexGenerateRequest : Util::Services::Message {
    IndexGenerateRequest(glm::ivec2 gridSize, glm::vec2 relativePosition, const Kit::CameraPersp& camera,
                         std::int32_t mode, std::int64_t layerId, ChunkNode chunk)
        : gridSize(gridSize), relativePosition(relativePosition), camera(camera), mode(mode), layerId(layerId),
          chunk(std::move(chunk)) {}

    glm::ivec2 gridSize;
    glm::vec2 relativePosition;
    Kit::CameraPersp camera;
    std::int32_t mode;
    std::int64_t layerId;
    ChunkNode chunk;
};

} // namespace Display::Layers::DepthSorting
