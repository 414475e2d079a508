#pragma once

#include "Display/Layers/DepthSorting/IndicesProvider.h"

namespace Util::Services {
class Service;
}

namespace Display::Layers::DepthSorting {

// Posts the sort to the depth-sorting service; the answer comes back to
// replyService as a message, so a chunk draws with an earlier frame's list
// until then.
class AsyncIndicesProvider : public IndicesProvider {
public:
    AsyncIndicesProvider(const Util::Services::Service& service, const Util::Services::Service& replyService)
        : service(service), replyService(replyService) {}

    void indicesFor(const Layer& layer, Chunk& chunk, glm::ivec2 gridSize, glm::vec2 relativePosition,
                    const Kit::CameraPersp& camera, std::int32_t mode) override;

    const Util::Services::Service& service;
    const Util::Services::Service& replyService;
};

} // namespace Display::Layers::DepthSorting
