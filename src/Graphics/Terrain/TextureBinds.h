#pragma once

#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/TextureBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Graphics::Terrain {

// Textures bound for the length of one draw: each unit gets its previous
// binding back, newest first. A missing texture leaves its unit alone.
class TextureBinds {
public:
    TextureBinds() = default;
    ~TextureBinds();
    TextureBinds(const TextureBinds&) = delete;
    TextureBinds& operator=(const TextureBinds&) = delete;

    void add(const std::shared_ptr<Kit::gl::TextureBase>& texture, uint8_t unit);

private:
    std::vector<std::unique_ptr<Kit::gl::ScopedTextureBind>> binds;
};

// Binds a texture that is to stay bound after the draw; nothing for none.
void bindIfPresent(const std::shared_ptr<Kit::gl::TextureBase>& texture, uint8_t unit);

} // namespace Graphics::Terrain
