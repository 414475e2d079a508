#pragma once

#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/TextureBase.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace Graphics::Terrain {

// The display's answer to a DataTextureRequest. Empty (no texture of either
// kind) when nothing was found.
struct DataTexture {
    glm::ivec2 offset{0};
    glm::ivec2 size{0};
    // 1 when nothing was found, 0 for whole-world textures.
    int32_t resolution = 1;
    // Store rows and frame textures.
    Kit::gl::Texture2dRef texture;
    // Whole-world textures, of any target.
    std::shared_ptr<Kit::gl::TextureBase> alternativeTexture;

    bool present() const { return texture || alternativeTexture; }
};

} // namespace Graphics::Terrain
