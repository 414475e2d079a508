#pragma once

#include "Platform/Kit/gl/TextureFormat.h"

#include <glm/vec4.hpp>

#include <cstddef>
#include <initializer_list>
#include <vector>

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

namespace Simulation::Data::Layers {

// Rows of the given internal formats with every other field at its default.
inline std::vector<ComponentFormat> componentsOf(std::initializer_list<GLint> internalFormats) {
    std::vector<ComponentFormat> rows;
    for (GLint format : internalFormats) {
        ComponentFormat row;
        row.internalFormat = format;
        rows.push_back(row);
    }
    return rows;
}

} // namespace Simulation::Data::Layers
