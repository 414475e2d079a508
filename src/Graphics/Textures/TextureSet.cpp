/*
 * Couples a texture with its drawing values and supplies the default set.
 */
#include "Graphics/Textures/TextureSet.h"

#include "Graphics/Textures/Manager.h"

#include <epoxy/gl.h>

namespace Graphics::Textures {

// hasTexture is declared before texture, so the parameter is tested before it is moved from.
TextureSet::TextureSet(int32_t textureSize, std::shared_ptr<Kit::gl::TextureBase> texture)
    : hasTexture(texture != nullptr), textureSize(textureSize), texture(std::move(texture)) {}

TextureSet TextureSet::makeDefault() {
    auto white = Manager::instance().loadTextureArray({"white2.png"},
                                                       Kit::gl::TextureFormat().target(GL_TEXTURE_2D_ARRAY));
    TextureSet set(16, white);
    // The constructor derives hasTexture from the pointer, so it is overridden afterwards.
    set.hasTexture = false;
    return set;
}

} // namespace Graphics::Textures
