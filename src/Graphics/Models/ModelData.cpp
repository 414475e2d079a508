/*
 * Looks up a model's animation by type and gives the format of the float texture that holds its
 * baked frames.
 */
#include "Graphics/Models/ModelData.h"

#include "Util/Assert.h"

#include <epoxy/gl.h>

namespace Graphics::Models {

int32_t ModelAnimationSet::findAnimation(int32_t type) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].type == type)
            return int32_t(i);
    DH_ASSERT(false, "animation not found");
    return entries.empty() ? -1 : 0;
}

Kit::gl::TextureFormat animationTextureFormat() {
    // Rectangle textures have no mipmap levels, so the minifying filter must be a plain one.
    return Kit::gl::TextureFormat()
        .target(GL_TEXTURE_RECTANGLE)
        .internalFormat(GL_RGBA32F)
        .wrap(GL_CLAMP_TO_BORDER)
        .minFilter(GL_LINEAR)
        .magFilter(GL_LINEAR)
        .loadTopDown();
}

} // namespace Graphics::Models
