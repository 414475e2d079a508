#pragma once

#include "Graphics/Terrain/MeshPool.h"

namespace Graphics::Terrain {

class DataTextureProvider;

// The water meshes of the display's "water" layer.
class WaterMeshPool : public MeshPool {
public:
    WaterMeshPool(glm::ivec2 size, DataTextureProvider* displayManager);

    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    DataTextureProvider* displayManager;
};

} // namespace Graphics::Terrain
