#include "Display/Layers/Lava.h"

#include "Display/Layers/Chunk.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Terrain/DataTextureRequest.h"
#include "Simulation/Data/Layers/Layout.h"

#include <glm/common.hpp>

namespace Display::Layers {

void Lava::updateChunks(const ChunkSet& visibleChunks, const std::vector<ChunkNode>& additional,
                        const DistanceTable& distances) {
    // The same lava row the lava chunks read their depth from, asked only
    // while the layer draws: with no flow there is nothing to mark, and marks
    // from an earlier flow must not hide the next one's first frames.
    namespace Layout = Simulation::Data::Layers::Layout::Lava;
    const auto* controller = getVisibilityController();
    if (visible && provider && (!controller || controller->isVisible()))
        marks.update(provider->getDataTexture({"lava", {0, 0}, 0, Layout::lavaHeight.row, false, false}));
    else
        marks.forget();
    Layer::updateChunks(visibleChunks, additional, distances);
}

bool Lava::isChunkVisible(const Chunk& chunk) const {
    const glm::ivec2 size = glm::max(chunk.key.size, glm::ivec2(1));
    return marks.mayShow(chunk.key.position - 1, chunk.key.position + size);
}

} // namespace Display::Layers
