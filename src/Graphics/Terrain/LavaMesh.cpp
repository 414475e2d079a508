/*
 * Draws one chunk's lava as an indexed grid blended over what is already in the frame.
 * dataTextureRequests lists seven textures, whose answers are stored in the same order and indexed
 * by the Data enum from then on. draw checks that they have arrived, sets the program's uniforms,
 * binds the textures to the units its samplers were pointed at and leaves the cells to the shared
 * cellDiagonals.
 */
#include "Graphics/Terrain/LavaMesh.h"

#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Graphics/Terrain/NoiseTextures.h"
#include "Graphics/Terrain/TextureBinds.h"
#include "Graphics/Textures/Manager.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

namespace Graphics::Terrain {

namespace {

// Sampler units of the lava program.
enum Unit : uint8_t {
    // setUniforms and drawGeometry both take their units from here, which keeps each sampler and
    // its texture on the same number.
    mainUnit = 0,
    waterUnit = 1,
    waterOffsetUnit = 2,
    lavaUnit = 3,
    lavaDisplayUnit = 4,
    lavaImagesUnit = 5,
    noiseUnit = 6,
    biomes1Unit = 7,
    biomes2Unit = 8,
    overlayUnit = 9,
    landHeightUnit = 10,
};

// The order must match dataTextureRequests entry for entry: a request moved there without its name
// here would feed the wrong texture to a sampler.
enum Data : size_t { water = 0, waterOffset, lava, lavaDisplay, biomes1, biomes2, landHeight };

} // namespace

LavaMesh::LavaMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
                   Textures::TextureSet textureSet)
    : Mesh(size, chunkPosition, resolution, std::move(textureSet)), geometry(std::move(geometry)),
      program(Shaders::Manager::instance().getProgram("meshes/lava.vert", "meshes/lava.frag")) {
    waterOffsetSlot = waterOffset;
    const auto format = Textures::Manager::tiledSurface(GL_TEXTURE_2D_ARRAY);
    lavaTextures =
        Textures::Manager::instance().loadTextureArray({"lava1.png", "lava2.png", "lava3.png", "lava4.png"}, format);
}

std::vector<DataTextureRequest> LavaMesh::dataTextureRequests() {
    namespace Lava = Simulation::Data::Layers::Layout::Lava;
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    // The two lava requests read different rows of one layer, and the two biome requests rows 0
    // and 1. Only landHeight follows the mesh's own resolution; the others ask for 0.
    return {
        {"water", chunk, 0, 0, false, false}, {"waterOffset", chunk, 0, 0, false, false},
        {"lava", chunk, 0, Lava::lavaHeight.row, false, false},
        {"lava", chunk, 0, Lava::displayHeight.row, false, false},
        {"biome", chunk, 0, 0, false, false}, {"biome", chunk, 0, 1, false, false},
        {"landHeight", chunk, resolution, 0, false, false},
    };
}

void LavaMesh::draw(const Lighting& lighting) {
    // ready starts out false, so a mesh draws nothing until setDataTextures has taken a full set
    // of answers.
    if (!geometry || !ready)
        return;
    DH_ASSERT(dataTextures.size() == dataTextureCount, "Should have 7 data textures");
    // Tested apart from the assertion because the steps below index dataTextures without a bounds
    // check.
    if (dataTextures.size() != dataTextureCount)
        return;
    lighting.setUniforms(program);
    setUniforms(lighting);
    // Having no current biome textures is allowed: no buffers are bound here, and drawGeometry
    // passes a null overlay texture.
    if (auto* biomes = BiomeTextures::current())
        biomes->bindBuffers();
    if (!hasDrawableTextures())
        return;
    drawGeometry();
}

void LavaMesh::setUniforms(const Lighting& lighting) {
    const auto& p = *program;
    setSamplerUnits(p, {{"mainTexture", mainUnit}, {"data1", waterUnit}, {"data2", waterOffsetUnit},
                        {"data4", lavaUnit}, {"data5", lavaDisplayUnit}, {"displayTexture", lavaImagesUnit},
                        {"biomes1", biomes1Unit}, {"biomes2", biomes2Unit}, {"overlayTextures", overlayUnit},
                        {"landHeight1", landHeightUnit}});
    bindNoiseTexture(p, noiseUnit);

    setChunkPlacement(p, *this, lighting);
    p.uniform("fResolution", fractionalResolution(resolution));
    const auto& waterData = dataTextures[water];
    // Both names get the same number, since data1 is the water texture; they must change together.
    p.uniform("data1_resolution", int(waterData.resolution));
    p.uniform("water_resolution", int(waterData.resolution));
    p.uniform("data1_size", waterData.size);
    p.uniform("lightAdjust", textureSet.lightAdjust);
    p.uniform("circumference", 0.0f);
    setDisplaySwitches(p);
    p.uniform("USE_TEXTURE_TILING_ENHANCEMENTS",
              Simulation::Tools::DisplaySettings::instance().textureTilingEnhancements.load());
}

// Only the plain textures of the water and lava answers count: a biome or
// land-height answer missing its texture still lets the lava draw.
bool LavaMesh::hasDrawableTextures() const {
    // ready doesn't cover this: an answer with either of its two kinds of texture counts as
    // present, while the draw binds only the plain one.
    for (const size_t needed : {water, waterOffset, lava, lavaDisplay})
        if (!dataTextures[needed].texture)
            return false;
    return true;
}

// Without cellDiagonals nothing is drawn, though the batch is still made and the textures bound.
void LavaMesh::drawGeometry() {
    TextureBinds bound;
    bound.add(textureSet.texture, mainUnit);
    bound.add(dataTextures[water].texture, waterUnit);
    bound.add(dataTextures[waterOffset].texture, waterOffsetUnit);
    bound.add(dataTextures[lava].texture, lavaUnit);
    bound.add(dataTextures[lavaDisplay].texture, lavaDisplayUnit);
    bound.add(lavaTextures, lavaImagesUnit);
    bound.add(dataTextures[biomes1].texture, biomes1Unit);
    bound.add(dataTextures[biomes2].texture, biomes2Unit);
    auto* biomes = BiomeTextures::current();
    bound.add(biomes ? biomes->overlayTextures() : nullptr, overlayUnit);
    bound.add(dataTextures[landHeight].texture, landHeightUnit);
    // Made on the first draw that gets this far and then reused, so a chunk that never shows lava
    // costs no batch.
    if (!batch)
        batch = Kit::gl::Batch::create(geometry, program);
    Kit::gl::ScopedGlslProg use(program);
    // The lava's alpha weighs it against the frame: at 0.25, a quarter of its colour is added to
    // three quarters of what is there. The ground beneath must therefore be drawn first.
    Kit::gl::ScopedBlend blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // One vertex a grid point; the cells, their diagonals and the span of
    // rows come from the index lists, whose cells run row by row.
    if (cellDiagonals)
        cellDiagonals->drawCells(*this, *batch, firstRow, rowCount);
}

} // namespace Graphics::Terrain
