/*
 * Makes water meshes for chunk positions at a fixed resolution of 1, handing them the pool's own
 * geometry, texture set and display manager.
 */
#include "Graphics/Terrain/WaterMeshPool.h"

#include "Graphics/Terrain/WaterMesh.h"

namespace Graphics::Terrain {

WaterMeshPool::WaterMeshPool(glm::ivec2 size, DataTextureProvider* displayManager)
    : MeshPool("water", size, MeshType::IndexedGrid), displayManager(displayManager) {}

std::shared_ptr<Mesh> WaterMeshPool::create(glm::ivec3 chunkPosition) {
    return std::make_shared<WaterMesh>(size, chunkPosition, 1, geometry, displayManager, textureSet);
}

} // namespace Graphics::Terrain
