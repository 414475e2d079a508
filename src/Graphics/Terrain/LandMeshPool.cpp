/*
 * Builds land chunks at resolution 1 over the pool's shared indexed grid, handing each new mesh
 * the pool's texture set and settings as they stand at that moment.
 */
#include "Graphics/Terrain/LandMeshPool.h"

#include "Graphics/Terrain/LandMesh.h"

namespace Graphics::Terrain {

LandMeshPool::LandMeshPool(glm::ivec2 size, DataTextureProvider* displayManager,
                           const Util::PerformanceSettings* performanceSettings)
    : MeshPool("land", size, MeshType::IndexedGrid), displayManager(displayManager),
      performanceSettings(performanceSettings) {}

std::shared_ptr<Mesh> LandMeshPool::create(glm::ivec3 chunkPosition) {
    auto mesh = std::make_shared<LandMesh>(size, chunkPosition, 1, geometry, displayManager, textureSet);
    mesh->renderCoverages = renderCoverages;
    // Without settings here, the mesh keeps the pointer its own constructor left it with.
    if (performanceSettings)
        mesh->performanceSettings = performanceSettings;
    return mesh;
}

} // namespace Graphics::Terrain
