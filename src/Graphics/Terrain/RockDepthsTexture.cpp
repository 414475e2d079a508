/*
 * Puts the height levels on the volume's y axis and the grid's second axis on z, so 100 x 200
 * cells give 100 x 256 x 200 texels; all three functions share this extent.
 */
#include "Graphics/Terrain/RockDepthsTexture.h"

#include "Graphics/Terrain/VolumeTexture.h"

namespace Graphics::Terrain {

namespace {
glm::ivec3 extentOf(glm::ivec2 cells) { return {cells.x, rockDepthLevels, cells.y}; }
} // namespace

Kit::gl::Texture3dRef createRockDepthsTexture(glm::ivec2 cells) {
    return createVolumeTexture(extentOf(cells), volumeTextureFormat(glm::vec4(0.0f)), "rock-depths volume");
}

bool rockDepthsTextureFits(glm::ivec2 cells) { return volumeTextureFits(extentOf(cells)); }

std::uint64_t rockDepthsTextureBytes(glm::ivec2 cells) { return volumeTextureBytes(extentOf(cells)); }

} // namespace Graphics::Terrain
