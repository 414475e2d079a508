#pragma once

#include "Platform/Kit/gl/TextureBase.h"

#include <cstdint>
#include <memory>

namespace Graphics::Textures {

// A texture with the few drawing values terrain meshes hand their shaders.
class TextureSet {
public:
    TextureSet(int32_t textureSize, std::shared_ptr<Kit::gl::TextureBase> texture);

    // A one-layer array of "white2.png", left unbound by meshes (hasTexture false).
    static TextureSet makeDefault();

    std::shared_ptr<Kit::gl::TextureBase> getTexture() const { return texture; }

    bool hasTexture;
    int32_t textureSize;
    std::shared_ptr<Kit::gl::TextureBase> texture;
    int32_t topDownMode = 0;
    float lightAdjust = 1.0f;
};

} // namespace Graphics::Textures
