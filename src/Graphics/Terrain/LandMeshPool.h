#pragma once

#include "Graphics/Terrain/MeshPool.h"

namespace Util {
struct PerformanceSettings;
}

namespace Graphics::Terrain {

class DataTextureProvider;

// The land meshes of one display layer ("land" or "land_detail").
class LandMeshPool : public MeshPool {
public:
    // The meshes fade their detail and bring in the forests' canopy by
    // `performanceSettings`, where the tree cards of the same settings end;
    // by the defaults if none is given.
    LandMeshPool(glm::ivec2 size, DataTextureProvider* displayManager,
                 const Util::PerformanceSettings* performanceSettings = nullptr);

    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    DataTextureProvider* displayManager;
    const Util::PerformanceSettings* performanceSettings;
    bool renderCoverages = true;
};

} // namespace Graphics::Terrain
