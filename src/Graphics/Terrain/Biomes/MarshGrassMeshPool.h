#pragma once

#include "Graphics/Terrain/Biomes/GrassMeshPool.h"

namespace Graphics::Terrain::Biomes {

// The meshes of the display layer "marsh_grass", under the grass pool's name.
class MarshGrassMeshPool : public GrassMeshPool {
public:
    MarshGrassMeshPool(glm::ivec2 size, int32_t resolution, DataTextureProvider* displayManager);

    // A MarshGrass mesh at the pool's resolution.
    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;
};

} // namespace Graphics::Terrain::Biomes
