/*
 * Draws one sandbox block from a single data texture. The mesh first names the texture it needs
 * through dataTextureRequests; once the answer is in dataTextures and the mesh is ready, draw sets
 * the uniforms, binds the texture and draws the batch. Without geometry or a texture it draws
 * nothing.
 */
#include "Graphics/Terrain/CollisionMesh.h"

#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Assert.h"
#include "Util/Scale.h"

#include <utility>

namespace Graphics::Terrain {

CollisionMesh::CollisionMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution,
                             Kit::gl::VboMeshRef geometry, Textures::TextureSet textureSet)
    : Mesh(size, chunkPosition, resolution, std::move(textureSet)), geometry(std::move(geometry)),
      program(Shaders::Manager::instance().getProgram("meshes/collision.vert", "meshes/collision.frag",
                                                      "meshes/collision.geom")) {}

std::vector<DataTextureRequest> CollisionMesh::dataTextureRequests() {
    return {{"collision", {chunkPosition.x, chunkPosition.z}, 0, 0, false, false}};
}

void CollisionMesh::draw(const Lighting&) {
    if (!geometry || !ready)
        return;
    // The count is tested again after the assertion, so index 0 is not read from an empty list
    // even where assertions do not stop the program.
    DH_ASSERT(dataTextures.size() == 1, "Should be 1 data texture");
    if (dataTextures.size() != 1 || !dataTextures[0].texture)
        return;
    setUniforms();
    Kit::gl::ScopedTextureBind bind(*dataTextures[0].texture, 0);
    // The batch ties the geometry to the program and is made once, on the first draw that gets
    // this far.
    if (!batch)
        batch = Kit::gl::Batch::create(geometry, program);
    batch->draw();
}

void CollisionMesh::setUniforms() {
    const auto& p = *program;
    // Must match the unit that draw binds the texture to.
    p.uniform("data1", 0);
    p.uniform("offset", Util::Scale::divide({chunkPosition.x, chunkPosition.z}, resolution));
    setDataTexturePlacement(p, "data1", dataTextures[0]);
    p.uniform("resolution", int(resolution));
    p.uniform("fResolution", fractionalResolution(resolution));
}

} // namespace Graphics::Terrain
