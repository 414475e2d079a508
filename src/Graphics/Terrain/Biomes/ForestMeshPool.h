#pragma once

#include "Graphics/Terrain/BiomeMeshPool.h"

namespace Graphics::Terrain::Biomes {

// The tree meshes of one display layer ("trees_single_billboard" or
// "trees_multi_billboard").
class ForestMeshPool : public BiomeMeshPool {
public:
    ForestMeshPool(glm::ivec2 size, DataTextureProvider* displayManager, bool multiBillboard);

    // A Trees mesh on points of its own.
    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    DataTextureProvider* displayManager;
};

} // namespace Graphics::Terrain::Biomes
