#include "Display/Layers/Lava.h"

#include "Display/Layers/Chunk.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Terrain/DataTextureRequest.h"
#include "Graphics/Terrain/LavaMesh.h"
#include "Graphics/Terrain/RowWrites.h"
#include "Simulation/Data/Layers/Layout.h"

#include <glm/common.hpp>

#include <algorithm>

namespace Display::Layers {

void Lava::updateChunks(const ChunkSet& visibleChunks, const std::vector<ChunkNode>& additional,
                        const DistanceTable& distances) {
    // The same lava row the lava chunks read their depth from, asked only
    // while the layer draws: with no flow there is nothing to mark, and marks
    // from an earlier flow must not hide the next one's first frames.
    namespace Layout = Simulation::Data::Layers::Layout::Lava;
    if (provider && shown())
        marks.update(provider->getDataTexture({"lava", {0, 0}, 0, Layout::lavaHeight.row, false, false}),
                     Graphics::Terrain::rowWrites("lava", Layout::lavaHeight.row));
    else
        marks.forget();
    Layer::updateChunks(visibleChunks, additional, distances);
}

bool Lava::isChunkVisible(const Chunk& chunk) const {
    return marks.mayShowAround(chunk.key.position, chunk.key.size);
}

void Lava::prepareChunk(Chunk& chunk, const Graphics::Lighting&) {
    auto* mesh = dynamic_cast<Graphics::Terrain::LavaMesh*>(chunk.mesh.get());
    if (!mesh)
        return;
    mesh->firstRow = 0;
    mesh->rowCount = -1;
    const int rows = mesh->size.y - 1;
    if (!chunk.visible || !marks.hasAnswer() || rows <= 0)
        return;
    const glm::ivec2 position = chunk.key.position;
    const glm::ivec2 size = glm::max(chunk.key.size, glm::ivec2(1));
    const int step = size.y / rows;
    if (step <= 0 || step * rows != size.y)
        return;
    // A row's corners read the cells one beyond it on every side, as a
    // chunk's border corners do.
    int first = rows, last = -1;
    for (int row = 0; row < rows; ++row) {
        if (marks.mayShowAround({position.x, position.y + row * step}, {size.x, step})) {
            first = std::min(first, row);
            last = row;
        }
    }
    mesh->firstRow = last < 0 ? 0 : first;
    mesh->rowCount = last < 0 ? 0 : last - first + 1;
}

} // namespace Display::Layers
