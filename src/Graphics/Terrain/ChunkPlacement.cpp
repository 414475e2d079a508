/*
 * Hands shader programs the uniforms that place a chunk and its data textures in the world, along
 * with the display switches, reading the switches afresh from the shared settings on each call.
 */
#include "Graphics/Terrain/ChunkPlacement.h"

#include "Graphics/Lighting.h"
#include "Graphics/Terrain/DataTexture.h"
#include "Graphics/Terrain/Mesh.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Scale.h"

namespace Graphics::Terrain {

void setChunkPlacement(const Kit::gl::GlslProg& program, const Mesh& mesh, const Lighting& lighting) {
    const glm::ivec2 chunk{mesh.chunkPosition.x, mesh.chunkPosition.z};
    program.uniform("localOffset", Util::Scale::divide(chunk, mesh.resolution));
    program.uniform("worldOffset", mesh.chunkPosition);
    program.uniform("cameraOffset", mesh.chunkPosition - lighting.cameraGlobalOffset);
    // Goes out with its sign, so a negative value reaches the program as it is; fResolution
    // carries the same value as a cells-per-point factor.
    program.uniform("resolution", int(mesh.resolution));
    program.uniform("fResolution", fractionalResolution(mesh.resolution));
}

void setDataTexturePlacement(const Kit::gl::GlslProg& program, const std::string& prefix,
                             const DataTexture& texture) {
    program.uniform(prefix + "_resolution", int(texture.resolution));
    program.uniform(prefix + "_size", texture.size);
    program.uniform(prefix + "_offset", texture.offset);
}

// CellDiagonals stamps its index lists with the last two switches, so changing either has the
// lists written again.
void setDisplaySwitches(const Kit::gl::GlslProg& program) {
    const auto& settings = Simulation::Tools::DisplaySettings::instance();
    program.uniform("useWaterOffset", settings.useWaterOffset.load());
    program.uniform("useTriangleSwitching", settings.useTriangleSwitching.load());
    program.uniform("trianglesOpposite", settings.trianglesOpposite.load());
}

void setSamplerUnits(const Kit::gl::GlslProg& program, std::initializer_list<std::pair<const char*, int>> units) {
    for (const auto& [name, unit] : units)
        program.uniform(name, unit);
}

float fractionalResolution(int32_t resolution) {
    // A negative resolution is a fraction: 4 gives 4.0, -4 gives 0.25. Zero takes the first
    // branch, so nothing divides by it.
    return resolution >= 0 ? float(resolution) : 1.0f / float(-resolution);
}

} // namespace Graphics::Terrain
