#pragma once

#include "Graphics/Terrain/DensitySettings.h"
#include "Graphics/Terrain/MeshPool.h"

#include <functional>

namespace Graphics::Terrain {

class DensityMesh;

// The density view's meshes. Its settings change from the developer tools'
// density panel and reach every mesh at once, idle ones included, so a chunk
// that comes back shows what the panel shows.
class DensityMeshPool : public MeshPool {
public:
    DensityMeshPool(glm::ivec2 size, std::string layerName, int32_t index, int32_t attributePosition,
                    float maxValue);

    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    // A new layer name or index takes effect at the meshes' next fetch, the
    // others at their next draw.
    void setLayerName(const std::string& value);
    void setIndex(int32_t value);
    void setAttributePosition(int32_t value);
    void setMaxValue(float value);
    void setDataType(int32_t value);
    void setTextureType(int32_t value);

    DensitySettings settings;

private:
    void forEachMesh(const std::function<void(DensitySettings&)>& change);
};

} // namespace Graphics::Terrain
