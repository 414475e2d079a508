#include "Display/Layers/Billboards.h"

namespace Display::Layers {

void Billboards::prepareChunk(Chunk& chunk, const Graphics::Lighting&) {
    if (auto* plants = dynamic_cast<Graphics::Terrain::Biomes::Biome*>(chunk.mesh.get()))
        plants->thinning = distantThinning;
}

} // namespace Display::Layers
