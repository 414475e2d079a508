#include "Graphics/Terrain/NoiseTextures.h"

#include "Platform/Kit/Assets.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include <string>

namespace Graphics::Terrain {

namespace {

// The generated images sit in the asset folder's "images" (the build writes them).
Kit::gl::Texture2dRef loadNoise(const std::string& file, GLenum minFilter, GLint internalFormat) {
    const Kit::Surface8u image = Kit::loadImage8u(Kit::Assets::getPath("images/" + file));
    Kit::gl::Texture2d::Format format;
    format.wrap(GL_REPEAT).minFilter(minFilter).magFilter(GL_LINEAR).mipmap(false).internalFormat(internalFormat);
    return Kit::gl::Texture2d::create(image, format);
}

void bindAt(const Kit::gl::GlslProg& program, const Kit::gl::Texture2d& texture, int unit, const char* sampler,
            const char* size) {
    program.uniform(sampler, unit);
    program.uniform(size, glm::vec2(float(texture.getWidth()), float(texture.getHeight())));
    glBindTextureUnit(GLuint(unit), texture.getId());
}

} // namespace

// The textures are never released: they outlive every context's last draw,
// and deleting them during exit would call into a context already gone.
void bindNoiseTexture(const Kit::gl::GlslProg& program, int textureUnit) {
    static const Kit::gl::Texture2dRef& texture = *new Kit::gl::Texture2dRef(loadNoise("noise.png", GL_NEAREST, GL_RGB8));
    bindAt(program, *texture, textureUnit, "noiseTexture", "noiseTextureSize");
}

void bindPerlinNoiseTexture(const Kit::gl::GlslProg& program, int textureUnit) {
    static const Kit::gl::Texture2dRef& texture =
        *new Kit::gl::Texture2dRef(loadNoise("perlin_noise.png", GL_LINEAR, GL_RGBA8));
    bindAt(program, *texture, textureUnit, "perlinNoiseTexture", "perlinNoiseSize");
}

} // namespace Graphics::Terrain
