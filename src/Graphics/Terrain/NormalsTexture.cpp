#include "Graphics/Terrain/NormalsTexture.h"

#include "Graphics/Terrain/VolumeTexture.h"

#include <epoxy/gl.h>

namespace Graphics::Terrain {

Kit::gl::Texture3dRef createNormalsTexture(glm::ivec2 mapSize) {
    auto format = Kit::gl::TextureFormat()
                      .target(GL_TEXTURE_3D)
                      .internalFormat(GL_RGBA8)
                      .minFilter(GL_LINEAR)
                      .magFilter(GL_LINEAR)
                      .mipmap(false)
                      .wrapS(GL_CLAMP_TO_BORDER)
                      .wrapT(GL_CLAMP_TO_BORDER)
                      .wrapR(GL_CLAMP_TO_EDGE)
                      .borderColor(glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
    return createVolumeTexture({mapSize.x, mapSize.y, 2}, format, "normals volume");
}

} // namespace Graphics::Terrain
