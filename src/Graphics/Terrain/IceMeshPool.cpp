/*
 * Builds ice meshes on demand, each at resolution 1 and each given the pool's grid geometry and
 * its data texture provider.
 */
#include "Graphics/Terrain/IceMeshPool.h"

#include "Graphics/Terrain/IceMesh.h"

namespace Graphics::Terrain {

IceMeshPool::IceMeshPool(glm::ivec2 size, DataTextureProvider* displayManager)
    : MeshPool("ice", size, MeshType::IndexedGrid), displayManager(displayManager) {}

std::shared_ptr<Mesh> IceMeshPool::create(glm::ivec3 chunkPosition) {
    return std::make_shared<IceMesh>(size, chunkPosition, 1, geometry, displayManager);
}

} // namespace Graphics::Terrain
