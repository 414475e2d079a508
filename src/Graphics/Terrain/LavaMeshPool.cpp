/*
 * Makes the lava chunks at resolution 1, each sharing the pool's indexed grid and taking its
 * current texture set.
 */
#include "Graphics/Terrain/LavaMeshPool.h"

#include "Graphics/Terrain/LavaMesh.h"

namespace Graphics::Terrain {

LavaMeshPool::LavaMeshPool(glm::ivec2 size) : MeshPool("lava", size, MeshType::IndexedGrid) {}

std::shared_ptr<Mesh> LavaMeshPool::create(glm::ivec3 chunkPosition) {
    return std::make_shared<LavaMesh>(size, chunkPosition, 1, geometry, textureSet);
}

} // namespace Graphics::Terrain
