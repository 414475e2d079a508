/*
 * Packs the arguments of a sort into a message for the depth-sorting service and returns without
 * touching the chunk's mesh.
 */
#include "Display/Layers/DepthSorting/AsyncIndicesProvider.h"

#include "Display/Layers/Chunk.h"
#include "Display/Layers/DepthSorting/IndexGenerateRequest.h"
#include "Display/Layers/Layer.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"
#include "Util/Services/Service.h"

namespace Display::Layers::DepthSorting {

void AsyncIndicesProvider::indicesFor(const Layer& layer, Chunk& chunk, glm::ivec2 gridSize,
                                      glm::vec2 relativePosition, const Kit::CameraPersp& camera,
                                      std::int32_t mode) {
    auto request =
        std::make_unique<IndexGenerateRequest>(gridSize, relativePosition, camera, mode, layer.getId(), chunk.key);
    // replyService goes in as the sender because Service::generate addresses its response to the
    // request's sender; passing the sorting service there would send the list back to itself.
    Util::Services::Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
        Util::Services::MessageKind::IndexGenerateRequest, std::move(request), replyService, service.getId()));
}

} // namespace Display::Layers::DepthSorting
