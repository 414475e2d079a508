/*
 * Draws a chunk's values as digits from a font texture and three data textures.
 * dataTextureRequests says what to fetch, and draw expects the answers in dataTextures in that
 * same order. Answer n becomes the sampler "data" plus n on unit n, with the font on unit 0. The
 * uniforms set in setUniforms and the bindings made in draw must agree on these numbers.
 */
#include "Graphics/Terrain/NumericalMesh.h"

#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace Graphics::Terrain {

NumericalMesh::NumericalMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution,
                             Kit::gl::VboMeshRef geometry, DataTextureProvider* displayManager,
                             std::string layerName, int32_t row, int32_t attribute)
    : Mesh(size, chunkPosition, resolution, Textures::TextureSet::makeDefault()), geometry(std::move(geometry)),
      program(Shaders::Manager::instance().getProgram("meshes/numerical.vert", "meshes/numerical.frag",
                                                      "meshes/numerical.geom")),
      fontTexture(Textures::Manager::instance().loadTexture(
          "gui/numbers.png", Kit::gl::TextureFormat().minFilter(GL_LINEAR).magFilter(GL_NEAREST), true)),
      displayManager(displayManager), layerName(std::move(layerName)), row(row), dataAttribute(attribute) {}

// Built afresh from the current fields, so a mesh moved to another chunk, or given another layer
// or row, asks for the right data next time. The chosen layer must stay third, because the shader
// sees it as data3.
std::vector<DataTextureRequest> NumericalMesh::dataTextureRequests() {
    namespace Layout = Simulation::Data::Layers::Layout;
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    return {
        {"water", chunk, 0, Layout::Water::surfaceHeight.row, false, false},
        {"waterOffset", chunk, 0, Layout::WaterOffset::offsetX.row, false, false},
        {layerName, chunk, resolution, row, false, false},
    };
}

void NumericalMesh::draw(const Lighting& lighting) {
    if (!geometry || !ready)
        return;
    DH_ASSERT(dataTextures.size() == dataTextureCount,
              "Should have three data textures.  setDataTextures should have been called before draw");
    // Stops here when the assertion lets execution go on; setUniforms and the loop below index
    // three entries.
    if (dataTextures.size() != dataTextureCount)
        return;
    setUniforms(lighting);

    // The binds are kept in this vector so that they last until the draw is done.
    std::vector<std::unique_ptr<Kit::gl::ScopedTextureBind>> bound;
    bound.push_back(std::make_unique<Kit::gl::ScopedTextureBind>(*fontTexture, 0));
    for (size_t n = 1; n <= dataTextureCount; ++n)
        if (const auto& texture = dataTextures[n - 1].texture)
            bound.push_back(std::make_unique<Kit::gl::ScopedTextureBind>(*texture, uint8_t(n)));
    // Font plus three data textures make four; if a data texture is missing, nothing is drawn for
    // this chunk.
    if (bound.size() != dataTextureCount + 1)
        return;
    // With depth off, the digits aren't hidden by the terrain in front of them.
    Kit::gl::ScopedDepth depth(false);
    Kit::gl::ScopedFaceCulling culling(false);
    // Made at the first draw and kept; assigning geometry or program afterwards doesn't rebuild
    // it.
    if (!batch)
        batch = Kit::gl::Batch::create(geometry, program);
    batch->draw();
}

void NumericalMesh::setUniforms(const Lighting& lighting) {
    const auto& p = *program;
    setChunkPlacement(p, *this, lighting);
    p.uniform("fontTexture", 0);
    for (size_t n = 1; n <= dataTextureCount; ++n) {
        char name[16];
        std::snprintf(name, sizeof(name), "data%d", int(n));
        p.uniform(name, int(n));
        setDataTexturePlacement(p, name, dataTextures[n - 1]);
    }
    setDisplaySwitches(p);
    p.uniform("dataAttribute", int(dataAttribute));
    // OpenGL returns x, y, width and height, so entries 2 and 3 are the size. Reading it at each
    // draw follows a resized viewport.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    p.uniform("viewportSize", glm::vec2(float(viewport[2]), float(viewport[3])));
}

} // namespace Graphics::Terrain
