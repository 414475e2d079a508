#include "Display/Layers/Billboards.h"

#include "Display/Layers/Chunk.h"
#include "Display/Layers/VisibilityController.h"
#include "Graphics/Terrain/Mesh.h"

#include <algorithm>

namespace Display::Layers {

void Billboards::prepareChunk(Chunk& chunk, const Graphics::Lighting&) {
    if (auto* plants = dynamic_cast<Graphics::Terrain::Biomes::Biome*>(chunk.mesh.get()))
        plants->thinning = distantThinning;
}

bool Billboards::drawsCards() const {
    if (!shown())
        return false;
    return std::any_of(drawList.begin(), drawList.end(), [&](const ChunkNode& node) {
        const Chunk* chunk = findChunk(node);
        return chunk && chunk->visible && chunk->mesh && chunk->mesh->isReady();
    });
}

// The software renderer starts on drawn cards only once they are handed to
// it: the cut-outs handed on every two chunks, their pixels are shaded while
// the application thread works out the next chunks' cards.
int Billboards::chunksBetweenFlushes() const { return cutOuts ? 2 : 0; }

void Billboards::drawChunks(const Graphics::Lighting& lighting) {
    if (!cutOuts) {
        Layer::drawChunks(lighting);
        return;
    }
    // The layer sorts farthest first, which has each chunk's points sorted
    // too; the cut-outs draw that order backwards, nearest first.
    std::reverse(drawList.begin(), drawList.end());
    Layer::drawChunks(lighting);
    std::reverse(drawList.begin(), drawList.end());
}

} // namespace Display::Layers
