/*
 * Makes Grass meshes on demand, passing each the pool's chunk size, resolution and data provider
 * along with the chunk's own position.
 */
#include "Graphics/Terrain/Biomes/GrassMeshPool.h"

#include "Graphics/Terrain/Biomes/Grass.h"

namespace Graphics::Terrain::Biomes {

GrassMeshPool::GrassMeshPool(glm::ivec2 size, int32_t resolution, DataTextureProvider* displayManager)
    : MeshPool("grass", size, MeshType::Grid), displayManager(displayManager), resolution(resolution) {}

std::shared_ptr<Mesh> GrassMeshPool::create(glm::ivec3 chunkPosition) {
    return std::make_shared<Grass>(size, chunkPosition, resolution, displayManager);
}

} // namespace Graphics::Terrain::Biomes
