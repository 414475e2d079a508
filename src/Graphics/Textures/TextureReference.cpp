/*
 * Fetches a named texture array at the first bind, keeps it, and points the shader at its unit and
 * layer.
 */
#include "Graphics/Textures/TextureReference.h"

#include "Graphics/Textures/Manager.h"
#include "Util/Assert.h"

namespace Graphics::Textures {

void TextureReference::bind(const Kit::gl::GlslProgRef& program, const std::string& uniformName) {
    if (!texture)
        texture = Manager::instance().get(arrayName);
    if (!texture) {
        DH_ASSERT(false, "texture not found");
        return;
    }
    // The sampler takes the unit's number, not the texture itself.
    program->uniform(uniformName, int(unit));
    program->uniform("ambientOcclusionLayer", int(layer));
    texture->bind(unit);
}

} // namespace Graphics::Textures
