#include "Graphics/Terrain/RockDepthsTexture.h"

#include <epoxy/gl.h>
#include <glm/vec4.hpp>

namespace Graphics::Terrain {

Kit::gl::Texture3dRef createRockDepthsTexture(glm::ivec2 cells) {
    Kit::gl::Texture3d::Format format;
    format.internalFormat(GL_RGBA8)
        .minFilter(GL_LINEAR)
        .magFilter(GL_LINEAR)
        .mipmap(false)
        .wrapS(GL_CLAMP_TO_BORDER)
        .wrapT(GL_CLAMP_TO_BORDER)
        .wrapR(GL_CLAMP_TO_EDGE)
        .borderColor(glm::vec4(0.0f));
    return Kit::gl::Texture3d::create(cells.x, rockDepthLevels, cells.y, format);
}

} // namespace Graphics::Terrain
