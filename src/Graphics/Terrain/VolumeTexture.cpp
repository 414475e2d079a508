/*
 * Sizes, tests and creates RGBA8 3-D textures. The proxy query and the texture format share one
 * internal format constant, so the driver's answer holds for a volume created with that format.
 */
#include "Graphics/Terrain/VolumeTexture.h"

#include "Platform/Kit/gl/Exception.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Graphics::Terrain {

namespace {
constexpr GLint volumeInternalFormat = GL_RGBA8;
constexpr std::uint64_t volumeTexelBytes = 4;
} // namespace

std::uint64_t volumeTextureBytes(glm::ivec3 size) {
    // Negative sides count as 0. Widening before multiplying avoids 32-bit overflow: 2048 x 2048 x
    // 256 texels take 4294967296 bytes.
    return volumeTexelBytes * std::uint64_t(std::max(size.x, 0)) * std::uint64_t(std::max(size.y, 0)) *
           std::uint64_t(std::max(size.z, 0));
}

bool volumeTextureFits(glm::ivec3 size) {
    if (size.x <= 0 || size.y <= 0 || size.z <= 0)
        return false;
    glTexImage3D(GL_PROXY_TEXTURE_3D, 0, volumeInternalFormat, size.x, size.y, size.z, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // A refused proxy reports width 0, which cannot equal size.x because the sides were checked to
    // be positive above.
    GLint width = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &width);
    // A refused proxy may also raise an error; it belongs to this question.
    while (glGetError() != GL_NO_ERROR) {
    }
    return width == size.x;
}

Kit::gl::TextureFormat volumeTextureFormat(const glm::vec4& border) {
    return Kit::gl::TextureFormat()
        .target(GL_TEXTURE_3D)
        .internalFormat(volumeInternalFormat)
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
        // The kit's exception type is kept, so callers catch one type either way.
        throw Kit::gl::Exception("the " + what + ": " + refused.what());
    }
}

} // namespace Graphics::Terrain
