#include "Graphics/Terrain/LandMeshPool.h"

#include "Graphics/Terrain/LandMesh.h"

namespace Graphics::Terrain {

LandMeshPool::LandMeshPool(glm::ivec2 size, DataTextureProvider* displayManager)
    : MeshPool("land", size, MeshType::IndexedGrid), displayManager(displayManager) {}

std::shared_ptr<Mesh> LandMeshPool::create(glm::ivec3 chunkPosition) {
    auto mesh = std::make_shared<LandMesh>(size, chunkPosition, 1, geometry, displayManager, textureSet);
    mesh->renderCoverages = renderCoverages;
    return mesh;
}

} // namespace Graphics::Terrain
