#pragma once

#include "Graphics/Terrain/MeshPool.h"

namespace Graphics::Terrain {

// The lava meshes of the display's "lava" layer. The size is the chunk's
// cells plus one each way, as the display passes it.
class LavaMeshPool : public MeshPool {
public:
    explicit LavaMeshPool(glm::ivec2 size);

    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;
};

} // namespace Graphics::Terrain
