#pragma once

#include "Graphics/Terrain/MeshPool.h"

namespace Graphics::Terrain {

class DataTextureProvider;

// The ice meshes of the display's "ice" layer.
class IceMeshPool : public MeshPool {
public:
    IceMeshPool(glm::ivec2 size, DataTextureProvider* displayManager);

    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    DataTextureProvider* displayManager;
};

} // namespace Graphics::Terrain
