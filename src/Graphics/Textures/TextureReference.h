#pragma once

#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture3d.h"

#include <cstdint>
#include <string>

namespace Graphics::Textures {

// One layer of a named texture array; the array is looked up when first bound.
class TextureReference {
public:
    static constexpr uint8_t unit = 4;

    // Binds the array to unit 4 and names the layer in "ambientOcclusionLayer".
    void bind(const Kit::gl::GlslProgRef& program, const std::string& uniformName);

    int32_t layer = 0;
    std::string arrayName;
    std::string fileName;
    Kit::gl::Texture3dRef texture;
};

} // namespace Graphics::Textures
