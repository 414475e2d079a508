#include "Graphics/Terrain/VolumeTexture.h"

#include "Platform/Kit/gl/Exception.h"

#include <epoxy/gl.h>

namespace Graphics::Terrain {

Kit::gl::TextureFormat volumeTextureFormat(const glm::vec4& border) {
    return Kit::gl::TextureFormat()
        .target(GL_TEXTURE_3D)
        .internalFormat(GL_RGBA8)
        .minFilter(GL_LINEAR)
        .magFilter(GL_LINEAR)
        .mipmap(false)
        .wrapS(GL_CLAMP_TO_BORDER)
        .wrapT(GL_CLAMP_TO_BORDER)
        .wrapR(GL_CLAMP_TO_EDGE)
        .borderColor(border);
}

Kit::gl::Texture3dRef createVolumeTexture(glm::ivec3 size, const Kit::gl::TextureFormat& format,
                                          const std::string& what) {
    try {
        return Kit::gl::Texture3d::create(size.x, size.y, size.z, format);
    } catch (const Kit::gl::Exception& refused) {
        throw Kit::gl::Exception("the " + what + ": " + refused.what());
    }
}

} // namespace Graphics::Terrain
