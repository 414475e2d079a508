/*
 * Reuses the grass pool's construction and stored settings, and differs only in making MarshGrass
 * meshes.
 */
#include "Graphics/Terrain/Biomes/MarshGrassMeshPool.h"

#include "Graphics/Terrain/Biomes/MarshGrass.h"

namespace Graphics::Terrain::Biomes {

MarshGrassMeshPool::MarshGrassMeshPool(glm::ivec2 size, int32_t resolution, DataTextureProvider* displayManager)
    : GrassMeshPool(size, resolution, displayManager) {}

// Overrides the grass pool's version, so callers holding a base pool get marsh meshes too.
std::shared_ptr<Mesh> MarshGrassMeshPool::create(glm::ivec3 chunkPosition) {
    return std::make_shared<MarshGrass>(size, chunkPosition, resolution, displayManager);
}

} // namespace Graphics::Terrain::Biomes
