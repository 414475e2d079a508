/*
 * Builds a fresh sequential list on each call, sorts it and uploads it to the chunk's mesh before
 * returning, keeping nothing between calls.
 */
#include "Display/Layers/DepthSorting/SimpleIndicesProvider.h"

#include "Display/Layers/Chunk.h"
#include "Graphics/Terrain/IndexOrdering.h"
#include "Graphics/Terrain/Mesh.h"

namespace Display::Layers::DepthSorting {

void SimpleIndicesProvider::indicesFor(const Layer&, Chunk& chunk, glm::ivec2 gridSize, glm::vec2 relativePosition,
                                       const Kit::CameraPersp& camera, std::int32_t mode) {
    auto indices = Graphics::Terrain::sequentialIndices(gridSize);
    // Only mode 0 passes true here; the layers' mode 1 passes false.
    Graphics::Terrain::sortIndicesByDepth(indices, gridSize, relativePosition, camera, mode == 0);
    chunk.mesh->bufferIndices(indices);
}

} // namespace Display::Layers::DepthSorting
