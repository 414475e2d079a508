#include "Graphics/Terrain/NormalsTexture.h"

#include "Graphics/Terrain/VolumeTexture.h"

namespace Graphics::Terrain {

Kit::gl::Texture3dRef createNormalsTexture(glm::ivec2 mapSize) {
    return createVolumeTexture({mapSize.x, mapSize.y, 2}, volumeTextureFormat(glm::vec4(0.0f, 1.0f, 0.0f, 0.0f)),
                               "normals volume");
}

} // namespace Graphics::Terrain
