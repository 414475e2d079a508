/*
 * Makes Shrubs meshes for one display layer, passing on the pool's choice of single or multiple
 * billboards.
 */
#include "Graphics/Terrain/Biomes/ShrubsMeshPool.h"

#include "Graphics/Terrain/Biomes/Shrubs.h"

namespace Graphics::Terrain::Biomes {

ShrubsMeshPool::ShrubsMeshPool(glm::ivec2 size, DataTextureProvider* displayManager, bool multiBillboard)
    : BiomeMeshPool("shrubs", size, multiBillboard), displayManager(displayManager) {}

std::shared_ptr<Mesh> ShrubsMeshPool::create(glm::ivec3 chunkPosition) {
    // The resolution is fixed at 1, and each mesh gets newly built point geometry.
    return std::make_shared<Shrubs>(size, chunkPosition, 1, buildPointGeometry(size), displayManager, multiBillboard);
}

} // namespace Graphics::Terrain::Biomes
