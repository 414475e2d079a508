#include "Graphics/Terrain/RockDepthsTexture.h"

#include "Graphics/Terrain/VolumeTexture.h"

namespace Graphics::Terrain {

Kit::gl::Texture3dRef createRockDepthsTexture(glm::ivec2 cells) {
    return createVolumeTexture({cells.x, rockDepthLevels, cells.y}, volumeTextureFormat(glm::vec4(0.0f)),
                               "rock-depths volume");
}

} // namespace Graphics::Terrain
