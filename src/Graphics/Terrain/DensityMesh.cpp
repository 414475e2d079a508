/*
 * Draws a chunk's surface coloured by one channel of a chosen layer. The mesh asks for two water
 * textures and the viewed one, and draw reads the answers by their place in that list. The
 * settings decide both which texture is requested and, as uniforms, how the program reads it, so a
 * change to them needs no new mesh.
 */
#include "Graphics/Terrain/DensityMesh.h"

#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <utility>

namespace Graphics::Terrain {

namespace {

// The viewed texture is bound once per sampler kind, so the program reads it
// through whichever matches its target and texel type.
enum Unit : uint8_t {
    waterUnit = 0,
    waterOffsetUnit = 1,
    // The four units from here on hold the same texture. They must differ, because OpenGL refuses
    // a draw in which samplers of different types point to one unit.
    rectFloatUnit = 2,
    rectUnsignedUnit = 3,
    flatFloatUnit = 4,
    flatUnsignedUnit = 5,
};

} // namespace

DensityMesh::DensityMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution,
                         Kit::gl::VboMeshRef geometry, DensitySettings settings)
    : Mesh(size, chunkPosition, resolution, Textures::TextureSet::makeDefault()), geometry(std::move(geometry)),
      program(Shaders::Manager::instance().getProgram("meshes/density.vert", "meshes/density.frag")),
      settings(std::move(settings)) {}

std::vector<DataTextureRequest> DensityMesh::dataTextureRequests() {
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    namespace Layout = Simulation::Data::Layers::Layout;
    // The order is fixed: draw and setUniforms take water as 0, water offset as 1 and the viewed
    // layer as 2.
    return {
        {"water", chunk, 0, Layout::Water::surfaceHeight.row, false, false},
        {"waterOffset", chunk, 0, Layout::WaterOffset::offsetX.row, false, false},
        {settings.layerName, chunk, 0, settings.index, false, false},
    };
}

void DensityMesh::draw(const Lighting& lighting) {
    if (!geometry || !ready)
        return;
    DH_ASSERT(dataTextures.size() == dataTextureCount, "Should be 3 data textures");
    // Must come before setUniforms, which indexes the answers without a test of its own.
    if (dataTextures.size() != dataTextureCount)
        return;
    setUniforms(lighting);
    // Left on: the view is drawn over the land and expects blending after.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Both water textures are required, while the viewed one may be absent: its units are then
    // skipped and the chunk is still drawn.
    if (!dataTextures[0].texture || !dataTextures[1].texture)
        return;
    const auto& viewed = dataTextures[2].texture;
    std::vector<std::pair<Kit::gl::Texture2dRef, uint8_t>> bound{
        {dataTextures[0].texture, waterUnit},
        {dataTextures[1].texture, waterOffsetUnit},
        {viewed, rectFloatUnit},
        {viewed, rectUnsignedUnit},
        {viewed, flatFloatUnit},
        {viewed, flatUnsignedUnit},
    };
    for (const auto& [texture, unit] : bound)
        if (texture)
            texture->bind(unit);
    // Made on the first full draw and kept, so a later change of geometry or program would not
    // reach it.
    if (!batch)
        batch = Kit::gl::Batch::create(geometry, program);
    batch->draw();
    // Each unit is released again, so the viewed texture does not stay bound on four of them for
    // whatever draws next.
    for (const auto& [texture, unit] : bound)
        if (texture)
            texture->unbind(unit);
}

void DensityMesh::setUniforms(const Lighting& lighting) {
    const auto& p = *program;
    p.uniform("data1", int(waterUnit));
    p.uniform("data2", int(waterOffsetUnit));
    p.uniform("data3_rect_float", int(rectFloatUnit));
    p.uniform("data3_rect_unsigned", int(rectUnsignedUnit));
    p.uniform("data3_2d_float", int(flatFloatUnit));
    p.uniform("data3_2d_unsigned", int(flatUnsignedUnit));
    setChunkPlacement(p, *this, lighting);
    // Only the parts of each answer listed here are sent, not the full set that
    // setDataTexturePlacement would send.
    p.uniform("data1_resolution", int(dataTextures[0].resolution));
    p.uniform("data3_resolution", int(dataTextures[2].resolution));
    p.uniform("data3_offset", dataTextures[2].offset);
    p.uniform("circumference", 0.0f);
    setDisplaySwitches(p);
    p.uniform("attributePosition", int(settings.attributePosition));
    p.uniform("maxValue", settings.maxValue);
    p.uniform("dataType", int(settings.dataType));
    p.uniform("textureType", int(settings.textureType));
}

} // namespace Graphics::Terrain
