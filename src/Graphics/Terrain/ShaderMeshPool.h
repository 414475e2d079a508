#pragma once

#include "Graphics/Terrain/MeshPool.h"
#include "Graphics/Terrain/ShaderMesh.h"

#include <string>
#include <vector>

namespace Graphics::Terrain {

// The meshes of one display layer drawn with a fragment shader of its choice
// ("targets", "topographic", "rainfall", "groundwater", "chunks").
class ShaderMeshPool : public MeshPool {
public:
    ShaderMeshPool(glm::ivec2 size, std::vector<DataTextureRequest> extraRequests, std::string fragmentShader,
                   ShaderMesh::UniformSetter uniformSetter, int32_t heightMode);

    std::shared_ptr<Mesh> create(glm::ivec3 chunkPosition) override;

    std::vector<DataTextureRequest> extraRequests;
    std::string fragmentShader;
    ShaderMesh::UniformSetter uniformSetter;
    int32_t heightMode;
};

} // namespace Graphics::Terrain
