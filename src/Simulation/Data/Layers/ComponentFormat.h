#pragma once

#include "Platform/Kit/gl/TextureFormat.h"

#include <glm/vec4.hpp>

#include <cstddef>

namespace Simulation::Data::Layers {

// One row of a layer: how its rectangle texture is made. Layer::fixFormat
// completes the data type, the texture format and the texel size from the
// internal format.
struct ComponentFormat {
    GLint internalFormat = 0;
    GLenum target = 0x84F5;   // GL_TEXTURE_RECTANGLE
    GLenum wrap = 0x812F;     // GL_CLAMP_TO_EDGE
    GLenum dataType = 0x1406; // GL_FLOAT, until completed
    bool mipmaps = false;
    glm::vec4 borderColour{0.0f};
    Kit::gl::TextureFormat textureFormat;
    std::size_t bytesPerTexel = 0;
};

struct LayerOptions {
    bool doubleBuffered = false;
    bool framebuffer = false;
};

} // namespace Simulation::Data::Layers
