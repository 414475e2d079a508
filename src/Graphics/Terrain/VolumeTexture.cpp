#include "Graphics/Terrain/VolumeTexture.h"

#include "Platform/Kit/gl/Exception.h"

#include <epoxy/gl.h>

namespace Graphics::Terrain {

namespace {

[[noreturn]] void refuse(glm::ivec3 size, const std::string& what, const std::string& reason) {
    throw Kit::gl::Exception("the " + what + " of " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                             " x " + std::to_string(size.z) + " cannot be made: " + reason);
}

} // namespace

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
    GLint largest = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest);
    if (size.x <= 0 || size.y <= 0 || size.z <= 0 || size.x > largest || size.y > largest || size.z > largest)
        refuse(size, what, "the largest side is " + std::to_string(largest));
    // Errors left by earlier calls are not this texture's.
    while (glGetError() != GL_NO_ERROR) {
    }
    auto texture = Kit::gl::Texture3d::create(size.x, size.y, size.z, format);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        refuse(size, what, error == GL_OUT_OF_MEMORY ? "out of memory" : "the driver refused it");
    return texture;
}

} // namespace Graphics::Terrain
