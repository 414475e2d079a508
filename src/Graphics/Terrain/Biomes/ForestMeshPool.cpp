/*
 * Makes a new Trees mesh on each create call, passing on the pool's chunk size, billboard kind and
 * the data provider pointer it was given at construction.
 */
#include "Graphics/Terrain/Biomes/ForestMeshPool.h"

#include "Graphics/Terrain/Biomes/Trees.h"

namespace Graphics::Terrain::Biomes {

ForestMeshPool::ForestMeshPool(glm::ivec2 size, DataTextureProvider* displayManager, bool multiBillboard)
    : BiomeMeshPool("forest", size, multiBillboard), displayManager(displayManager) {}

std::shared_ptr<Mesh> ForestMeshPool::create(glm::ivec3 chunkPosition) {
    return std::make_shared<Trees>(size, chunkPosition, 1, buildPointGeometry(size), displayManager, multiBillboard);
}

} // namespace Graphics::Terrain::Biomes
