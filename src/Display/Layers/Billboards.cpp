#include "Display/Layers/Billboards.h"

#include <algorithm>

namespace Display::Layers {

void Billboards::prepareChunk(Chunk& chunk, const Graphics::Lighting&) {
    if (auto* plants = dynamic_cast<Graphics::Terrain::Biomes::Biome*>(chunk.mesh.get())) {
        plants->thinning = thinsDistantPlants ? thinning : Graphics::Terrain::Biomes::Biome::Thinning{0.0f};
        plants->squaresCountedOnce = countsSquaresOnce;
        plants->part = drawing;
        plants->cutOutFrom = cutOutFrom;
        plants->cutOutBand = cutOutBand;
    }
}

void Billboards::drawChunks(const Graphics::Lighting& lighting) {
    using Part = Graphics::Terrain::Biomes::Biome::Part;
    if (!cutsOutDistantPlants || renderOrder != ChunkRenderOrder::FarthestFirst) {
        drawing = Part::Whole;
        Layer::drawChunks(lighting);
        return;
    }
    // The cut-outs, nearest chunk first; this pass also takes each chunk's
    // new depth order, which the blended pass then draws by.
    drawing = Part::FarCutOut;
    std::reverse(drawList.begin(), drawList.end());
    Layer::drawChunks(lighting);
    std::reverse(drawList.begin(), drawList.end());
    drawing = Part::NearBlended;
    for (const ChunkNode& node : drawList)
        if (Chunk* chunk = findChunk(node)) {
            prepareChunk(*chunk, lighting);
            chunk->draw(lighting);
        }
    drawing = Part::Whole;
}

} // namespace Display::Layers
