/*
 * Binds textures to units for one scope or lastingly, skipping null ones.
 */
#include "Graphics/Terrain/TextureBinds.h"

namespace Graphics::Terrain {

TextureBinds::~TextureBinds() {
    // A vector's own destruction order is unspecified, so the binds are popped explicitly from the
    // back.
    while (!binds.empty())
        binds.pop_back();
}

void TextureBinds::add(const std::shared_ptr<Kit::gl::TextureBase>& texture, uint8_t unit) {
    if (texture)
        binds.push_back(std::make_unique<Kit::gl::ScopedTextureBind>(*texture, unit));
}

void bindIfPresent(const std::shared_ptr<Kit::gl::TextureBase>& texture, uint8_t unit) {
    if (texture)
        texture->bind(unit);
}

} // namespace Graphics::Terrain
