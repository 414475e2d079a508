#pragma once

#include "Graphics/Terrain/MeshPool.h"

#include <functional>
#include <string>

namespace Graphics::Terrain {

class DataTextureProvider;
class NumericalMesh;

// The numbers view's meshes. The developer tools' "Layer Name", "Row" and
// "Attribute" reach every mesh, idle ones included, so a chunk that comes
// back shows the chosen values.
class NumericalMeshPool : public MeshPool {
public:
    NumericalMeshPool(glm::ivec2 size, DataTextureProvider* displayManager, std::string layerName, int32_t row,
                      int32_t attribute);

    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    // A layer or row takes effect at the meshes' next fetch, an attribute at
    // their next draw.
    void setLayerName(const std::string& value);
    void setRow(int32_t value);
    void setAttribute(int32_t value);

    DataTextureProvider* displayManager;
    std::string layerName;
    int32_t row;
    int32_t attribute;

private:
    void forEachMesh(const std::function<void(NumericalMesh&)>& change);
};

} // namespace Graphics::Terrain
