#pragma once

#include "Graphics/Terrain/MeshPool.h"

namespace Graphics::Terrain::Biomes {

// The grass meshes of the display layer "grass". Its shared grid goes unused:
// every grass mesh draws the one batch of blades.
class GrassMeshPool : public MeshPool {
public:
    GrassMeshPool(glm::ivec2 size, int32_t resolution, DataTextureProvider* displayManager);

    // A Grass mesh at the pool's resolution.
    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    DataTextureProvider* displayManager;
    int32_t resolution;
};

} // namespace Graphics::Terrain::Biomes
