#include "Display/Layers/Billboards.h"

namespace Display::Layers {

void Billboards::prepareChunk(Chunk& chunk, const Graphics::Lighting&) {
    if (auto* plants = dynamic_cast<Graphics::Terrain::Biomes::Biome*>(chunk.mesh.get()))
        plants->thinning = thinsDistantPlants ? thinning : Graphics::Terrain::Biomes::Biome::Thinning{0.0f};
}

} // namespace Display::Layers
