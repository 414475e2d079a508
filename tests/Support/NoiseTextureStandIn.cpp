// The terrain meshes' noise texture, for test and benchmark programs built
// before the terrain code is there: a small repeating noise image bound the
// same way (sampler and size uniforms, texture left bound on the unit).
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>

namespace Graphics::Terrain {

void bindNoiseTexture(const Kit::gl::GlslProg& program, int textureUnit) {
    static const Kit::gl::Texture2dRef& texture = *new Kit::gl::Texture2dRef([] {
        std::array<uint8_t, 16 * 16 * 3> pixels{};
        uint32_t state = 310;
        for (auto& value : pixels) {
            state = state * 1664525u + 1013904223u;
            value = uint8_t(state >> 24);
        }
        Kit::gl::Texture2d::Format format;
        format.wrap(GL_REPEAT).minFilter(GL_NEAREST).magFilter(GL_LINEAR).internalFormat(GL_RGB8);
        return Kit::gl::Texture2d::create(pixels.data(), GL_RGB, 16, 16, format);
    }());
    program.uniform("noiseTexture", textureUnit);
    program.uniform("noiseTextureSize", glm::vec2(float(texture->getWidth()), float(texture->getHeight())));
    glBindTextureUnit(GLuint(textureUnit), texture->getId());
}

} // namespace Graphics::Terrain
