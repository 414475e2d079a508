/*
 * Draws a chunk's ice and snow cover from six data textures and a snow image. dataTextureRequests
 * states what the mesh needs, and the Data indices read dataTextures back in that same order. Once
 * the mesh is ready, draw sets the light and the uniforms, turns blending on and hands over to
 * drawGeometry, which binds the textures and draws the cells through cellDiagonals. The sampler
 * units tie the last two steps together: setUniforms names them and drawGeometry binds to them.
 */
#include "Graphics/Terrain/IceMesh.h"

#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Graphics/Terrain/NoiseTextures.h"
#include "Graphics/Terrain/TextureBinds.h"
#include "Graphics/Textures/Manager.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <utility>

namespace Graphics::Terrain {

namespace {

// Sampler units of the ice program.
enum Unit : uint8_t {
    waterUnit = 0,
    waterOffsetUnit = 1,
    iceUnit = 2,
    landHeightUnit = 3,
    snowUnit = 4,
    perlinUnit = 5,
    biomes1Unit = 6,
    biomes2Unit = 7,
    overlayUnit = 8,
};

// The values must follow the order of the list in dataTextureRequests; the last two are separate
// rows of the one biome layer.
enum Data : size_t { water = 0, waterOffset, ice, landHeight, biomes1, biomes2 };

} // namespace

IceMesh::IceMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
                 DataTextureProvider* displayManager)
    : Mesh(size, chunkPosition, resolution, Textures::TextureSet::makeDefault()), geometry(std::move(geometry)),
      program(Shaders::Manager::instance().getProgram("meshes/ice.vert", "meshes/ice.frag")),
      displayManager(displayManager) {
    waterOffsetSlot = waterOffset;
    const auto format = Kit::gl::TextureFormat()
                            .wrap(GL_REPEAT)
                            .minFilter(GL_LINEAR_MIPMAP_LINEAR)
                            .magFilter(GL_LINEAR)
                            .mipmap(true);
    snowTexture = Textures::Manager::instance().loadTexture("snow1.png", format, true);
}

std::vector<DataTextureRequest> IceMesh::dataTextureRequests() {
    // The request's second coordinate is the chunk's z; its height, y, plays no part.
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    namespace Layout = Simulation::Data::Layers::Layout;
    return {
        {"water", chunk, 0, Layout::Water::waterDepth.row, false, false},
        {"waterOffset", chunk, 0, Layout::WaterOffset::offsetX.row, false, false},
        {"ice", chunk, 0, Layout::Ice::displayThickness.row, false, false},
        {"landHeight", chunk, heightDataResolution(), Layout::LandHeight::height.row, false, false},
        {"biome", chunk, 0, Layout::Biome::biome1Id.row, false, false},
        {"biome", chunk, 0, Layout::Biome::biome2Id.row, false, false},
    };
}

void IceMesh::draw(const Lighting& lighting) {
    if (!geometry || !ready)
        return;
    // The later steps index up to biomes2 = 5 without a check, so a shorter list has to stop here
    // even where the assertion does not.
    if (dataTextures.size() != dataTextureCount) {
        DH_ASSERT(false, fmt::format("Should have {} data textures", dataTextureCount));
        return;
    }
    lighting.setUniforms(program);
    setUniforms(lighting);
    if (auto* biomes = BiomeTextures::current())
        biomes->bindBuffers();
    // Left on: the layers drawn after the ice blend as well.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without water or its offset nothing is drawn, but the blend state above has already been
    // set; missing ice, height or biome textures do not stop the draw.
    if (!dataTextures[water].texture || !dataTextures[waterOffset].texture)
        return;
    drawGeometry();
}

void IceMesh::setUniforms(const Lighting& lighting) {
    const auto& p = *program;
    setSamplerUnits(p, {{"water0", waterUnit}, {"waterOffset0", waterOffsetUnit}, {"ice0", iceUnit},
                        {"landHeight0", landHeightUnit}, {"mainTexture", snowUnit}, {"biomes1", biomes1Unit},
                        {"biomes2", biomes2Unit}, {"overlayTextures", overlayUnit}});
    bindPerlinNoiseTexture(p, perlinUnit);

    setChunkPlacement(p, *this, lighting);
    p.uniform("water_resolution", int(dataTextures[water].resolution));
    p.uniform("water_size", dataTextures[water].size);
    // Height is requested at heightDataResolution() rather than 0, so its resolution is passed on
    // apart from the water's.
    p.uniform("landHeight_resolution", int(dataTextures[landHeight].resolution));
    p.uniform("landHeight_offset", dataTextures[landHeight].offset);
    p.uniform("edgeCells", int(edgeCells()));
    setDisplaySwitches(p);
    p.uniform("TEXTURE_SIZE", 32.0f);
    p.uniform("TEXTURE_MIX", 0.75f);
    p.uniform("DISPLAY_THRESHOLD", displayThreshold);
}

void IceMesh::drawGeometry() {
    // Declared first and so destroyed last, after the program and clipping scopes below have
    // ended.
    TextureBinds bound;
    bound.add(dataTextures[water].texture, waterUnit);
    bound.add(dataTextures[waterOffset].texture, waterOffsetUnit);
    bound.add(dataTextures[ice].texture, iceUnit);
    bound.add(dataTextures[landHeight].texture, landHeightUnit);
    bound.add(snowTexture, snowUnit);
    bound.add(dataTextures[biomes1].texture, biomes1Unit);
    bound.add(dataTextures[biomes2].texture, biomes2Unit);
    auto* biomes = BiomeTextures::current();
    bound.add(biomes ? biomes->overlayTextures() : nullptr, overlayUnit);
    // Made on the first draw and kept; giving the mesh another geometry or program later would not
    // rebuild it.
    if (!batch)
        batch = Kit::gl::Batch::create(geometry, program);
    Kit::gl::ScopedGlslProg use(program);
    // The program drops the triangles of cells without ice through this
    // distance.
    Kit::gl::ScopedState clipping(GL_CLIP_DISTANCE0, true);
    // One vertex a grid point; the cells and their diagonals come from the
    // index lists.
    if (cellDiagonals)
        cellDiagonals->drawCells(*this, *batch);
}

} // namespace Graphics::Terrain
