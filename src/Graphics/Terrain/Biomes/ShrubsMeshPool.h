#pragma once

#include "Graphics/Terrain/BiomeMeshPool.h"

namespace Graphics::Terrain::Biomes {

// The shrubs meshes of one display layer ("shrubs_single_billboard" or
// "shrubs_multi_billboard").
class ShrubsMeshPool : public BiomeMeshPool {
public:
    ShrubsMeshPool(glm::ivec2 size, DataTextureProvider* displayManager, bool multiBillboard);

    // A Shrubs mesh on points of its own.
    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    DataTextureProvider* displayManager;
};

} // namespace Graphics::Terrain::Biomes
