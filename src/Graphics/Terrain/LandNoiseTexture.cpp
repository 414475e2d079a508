/*
 * Loads one noise texture on first use and hands it to whichever land program is passed in,
 * setting that program's sampler and size uniforms.
 */
#include "Graphics/Terrain/LandNoiseTexture.h"

#include "Graphics/Textures/Manager.h"

#include <epoxy/gl.h>

namespace Graphics::Terrain {

namespace {

constexpr int landNoiseUnit = 3;

const Kit::gl::Texture2dRef& landNoise() {
    static Kit::gl::Texture2dRef texture;
    if (!texture) {
        const auto format = Kit::gl::TextureFormat()
                                .wrap(GL_REPEAT)
                                .minFilter(GL_NEAREST)
                                .magFilter(GL_NEAREST)
                                .internalFormat(GL_RGB8);
        // Cache off: the other noise binder keeps a copy with its own filtering.
        texture = Textures::Manager::instance().loadTexture("noise.png", format, false);
    }
    return texture;
}

} // namespace

// The texture is still bound when this returns, so nothing else may take its unit between this
// call and the draw that reads it.
void bindLandNoiseTexture(const Kit::gl::GlslProgRef& program) {
    const auto& texture = landNoise();
    program->uniform("noiseTexture", landNoiseUnit);
    program->uniform("noiseTextureSize", glm::vec2(texture->getSize()));
    texture->bind(landNoiseUnit);
}

} // namespace Graphics::Terrain
