/*
 * Hands the shared uniforms and lookup tables to the programs that place trees and shrubs. The
 * caller keeps a Tables and passes it to bindInputs, which attaches the manager's current buffers
 * to it and binds them beside the noise texture on fixed units. The density is one process-wide
 * atomic, read afresh whenever setUniforms runs.
 */
#include "Simulation/Data/Operations/PlantPlacement.h"

#include "Graphics/Terrain/NoiseTextures.h"
#include "Simulation/Biomes/BufferEntries.h"
#include "Simulation/Biomes/Manager.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace Simulation::Data::Operations::PlantPlacement {

namespace {

using Biomes::BiomeBufferEntry;
using Biomes::PlantBufferEntry;

// Where placement.glsl finds the fields it reads, in 16-byte texels.
constexpr std::size_t texel = 16;
static_assert(sizeof(PlantBufferEntry) == 164 * texel);
static_assert(offsetof(PlantBufferEntry, height) == 0);
// Byte 16 + 8 = 24 is the third component of texel 1 and maxWaterDepth, at byte 28, the fourth;
// moving either field means changing placement.glsl with it.
static_assert(offsetof(PlantBufferEntry, floatsOnWater) == texel + 8);
static_assert(offsetof(PlantBufferEntry, maxWaterDepth) == texel + 12);
static_assert(sizeof(BiomeBufferEntry) == 74 * texel);
static_assert(offsetof(BiomeBufferEntry, trees) == 0);
static_assert(offsetof(BiomeBufferEntry, shrubs) == 8 * texel);
static_assert(offsetof(BiomeBufferEntry, normalTreeCoverage) == 72 * texel);

GLuint idOf(const Kit::gl::VboRef& buffer) { return buffer ? buffer->getId() : 0; }

} // namespace

// Both formats hold 16 bytes a texel, as the offsets above assume. The biome table is fetched as
// integers, so a float stored in it arrives as its raw bits.
Tables::Tables() : plants(GL_RGBA32F), biomes(GL_RGBA32I) {}

std::atomic<float>& treeDensity() {
    static std::atomic<float> density{1.0f};
    return density;
}

void setUniforms(const Kit::gl::GlslProg& program, DebugMethod own) {
    program.uniform("WRITE_DEBUG", debugMethod() == own);
    program.uniform("PLANT_DENSITY_MULTIPLIER", treeDensity().load());
    program.uniform("GLOBAL_OBJECT_SCALE", globalObjectScale);
}

void bindInputs(const Kit::gl::GlslProg& program, Tables& tables) {
    auto& manager = Biomes::Manager::instance();
    manager.bindBuffers();
    // Attached at every pass: a rebuild of the biomes replaces the buffers.
    tables.plants.attach(idOf(manager.plantBuffer));
    tables.biomes.attach(idOf(manager.biomeBuffer));
    tables.plants.bind(plantTableUnit);
    tables.biomes.bind(biomeTableUnit);
    Graphics::Terrain::bindNoiseTexture(program, noiseUnit);
}

} // namespace Simulation::Data::Operations::PlantPlacement
