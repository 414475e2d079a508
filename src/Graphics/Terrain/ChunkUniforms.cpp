/*
 * Sends the uniforms that chunk programs share: a chunk's placement, the placement of one data
 * texture and the display switches. The functions keep no state and only write to the program
 * passed in, so several meshes can call them with their own programs. The signed scale goes out
 * twice, as the raw integer and as the factor from fractionalResolution.
 */
#include "Graphics/Terrain/ChunkUniforms.h"

#include "Graphics/Lighting.h"
#include "Graphics/Terrain/DataTexture.h"
#include "Graphics/Terrain/Mesh.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Scale.h"

namespace Graphics::Terrain {

// Zero and positive scales pass through, so 4 gives 4.0; a negative one becomes its reciprocal, so
// -4 gives 0.25. Zero takes the first branch and never reaches the division.
float fractionalResolution(int resolution) {
    return resolution >= 0 ? float(resolution) : 1.0f / float(-resolution);
}

void setChunkPlacement(const Kit::gl::GlslProg& program, const Mesh& mesh, const Lighting& lighting) {
    const glm::ivec2 chunk{mesh.chunkPosition.x, mesh.chunkPosition.z};
    program.uniform("localOffset", Util::Scale::divide(chunk, mesh.resolution));
    program.uniform("worldOffset", mesh.chunkPosition);
    program.uniform("cameraOffset", mesh.chunkPosition - lighting.cameraGlobalOffset);
    program.uniform("resolution", int(mesh.resolution));
    program.uniform("fResolution", fractionalResolution(mesh.resolution));
}

void setDataTexturePlacement(const Kit::gl::GlslProg& program, const std::string& prefix,
                             const DataTexture& texture) {
    program.uniform(prefix + "_resolution", int(texture.resolution));
    program.uniform(prefix + "_size", texture.size);
    program.uniform(prefix + "_offset", texture.offset);
}

void setDiagonalSwitches(const Kit::gl::GlslProg& program) {
    const auto& settings = Simulation::Tools::DisplaySettings::instance();
    program.uniform("useWaterOffset", settings.useWaterOffset.load());
    program.uniform("useTriangleSwitching", settings.useTriangleSwitching.load());
    program.uniform("trianglesOpposite", settings.trianglesOpposite.load());
}

} // namespace Graphics::Terrain
