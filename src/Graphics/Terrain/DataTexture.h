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
    // How many times the row's layer had been written when it was handed
    // out (0 where the provider does not count), so that what a mesh works
    // out from the row once is worked out again when the row changes in
    // place.
    std::uint64_t writes = 0;
    // A background request the provider put off because the store had
    // other chunks to make: nothing was asked of it this time.
    bool deferred = false;

    bool present() const { return texture || alternativeTexture; }
};

} // namespace Graphics::Terrain
