#include "Display/Layers/Water.h"

#include "Display/Layers/Chunk.h"
#include "Display/Layers/EdgeSpans.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Terrain/DataTextureRequest.h"
#include "Graphics/Terrain/RowWrites.h"
#include "Graphics/Terrain/WaterMesh.h"
#include "Simulation/Data/Layers/Layout.h"

#include <algorithm>
#include <vector>

namespace Display::Layers {

void Water::updateChunks(const ChunkSet& visibleChunks, const std::vector<ChunkNode>& additional,
                         const DistanceTable& distances) {
    // The same row 0 every water chunk draws from.
    namespace Layout = Simulation::Data::Layers::Layout::Water;
    constexpr int row = Layout::displayHeight.row;
    if (visible && provider)
        wetness.update(provider->getDataTexture({"water", {0, 0}, 0, row, false, false}),
                       Graphics::Terrain::rowWrites("water", row));
    Layer::updateChunks(visibleChunks, additional, distances);
    matchEdges();
}

// The water far from the eye is coarser than the land under it, so that two
// chunks beside each other may be four steps apart: each side keeps the
// border points its neighbour has.
void Water::matchEdges() {
    std::vector<const Chunk*> visible;
    std::vector<SteppedChunk> shown;
    for (const ChunkNode& node : drawList)
        if (const Chunk* chunk = findChunk(node); chunk && chunk->visible) {
            visible.push_back(chunk);
            shown.push_back(steppedOf(*chunk));
        }
    for (std::size_t i = 0; i < visible.size(); ++i)
        if (auto* mesh = dynamic_cast<Graphics::Terrain::WaterMesh*>(visible[i]->mesh.get()))
            mesh->edgeSpans = edgeSpans(shown[i], shown);
}

SteppedChunk Water::steppedOf(const Chunk& chunk) {
    return {chunk.key.position, chunk.key.size, chunk.key.size.x / std::max(chunk.gridSize.x - 1, 1)};
}

bool Water::isChunkVisible(const Chunk& chunk) const {
    return wetness.mayShowAround(chunk.key.position, chunk.key.size);
}

void Water::prepareChunk(Chunk& chunk, const Graphics::Lighting&) {
    if (auto* mesh = dynamic_cast<Graphics::Terrain::WaterMesh*>(chunk.mesh.get()))
        mesh->wetness = &wetness;
}

} // namespace Display::Layers
