#include "Display/Layers/Billboards.h"

#include <algorithm>

namespace Display::Layers {

void Billboards::prepareChunk(Chunk& chunk, const Graphics::Lighting&) {
    if (auto* plants = dynamic_cast<Graphics::Terrain::Biomes::Biome*>(chunk.mesh.get()))
        plants->thinning = distantThinning;
}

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
