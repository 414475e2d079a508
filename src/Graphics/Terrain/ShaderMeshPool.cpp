/*
 * Makes one layer's shader meshes over a shared grid geometry, giving each the same requests,
 * shader and uniform setter. Requests are passed without a chunk of their own to follow; the mesh
 * redirects its unshared ones when asked.
 */
#include "Graphics/Terrain/ShaderMeshPool.h"

#include <utility>

namespace Graphics::Terrain {

ShaderMeshPool::ShaderMeshPool(glm::ivec2 size, std::vector<DataTextureRequest> extraRequests,
                               std::string fragmentShader, ShaderMesh::UniformSetter uniformSetter,
                               int32_t heightMode)
    : MeshPool("simple", size, MeshType::Grid), extraRequests(std::move(extraRequests)),
      fragmentShader(std::move(fragmentShader)), uniformSetter(std::move(uniformSetter)), heightMode(heightMode) {}

std::shared_ptr<Mesh> ShaderMeshPool::create(glm::ivec3 chunkPosition) {
    auto mesh = std::make_shared<ShaderMesh>(size, chunkPosition, 1, geometry, extraRequests, fragmentShader,
                                             uniformSetter);
    // The constructor doesn't take the height mode, so it is set before the mesh is handed out.
    mesh->heightMode = heightMode;
    return mesh;
}

} // namespace Graphics::Terrain
