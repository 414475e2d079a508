#pragma once

#include "Graphics/Terrain/MeshPool.h"

namespace Graphics::Terrain {

class DataTextureProvider;

// The land meshes of one display layer ("land" or "land_detail").
class LandMeshPool : public MeshPool {
public:
    LandMeshPool(glm::ivec2 size, DataTextureProvider* displayManager);

    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    DataTextureProvider* displayManager;
    bool renderCoverages = true;
};

} // namespace Graphics::Terrain
