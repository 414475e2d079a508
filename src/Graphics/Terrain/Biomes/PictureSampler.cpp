#include "Graphics/Terrain/Biomes/PictureSampler.h"

#include <epoxy/gl.h>

namespace Graphics::Terrain::Biomes {

PictureSampler::PictureSampler() {
    GLuint made = 0;
    glCreateSamplers(1, &made);
    sampler = made;
    glSamplerParameteri(made, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(made, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A card's corners lie inside its view's rectangle: its reads never
    // reach past the atlas's edges.
    glSamplerParameteri(made, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(made, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

PictureSampler::~PictureSampler() {
    const GLuint made = sampler;
    glDeleteSamplers(1, &made);
}

const PictureSampler& PictureSampler::shared() {
    static const PictureSampler sampler;
    return sampler;
}

PictureSampler::Scoped::Scoped(const PictureSampler& sampler, std::initializer_list<std::uint32_t> units) {
    // The bindings are asked through the active unit; the caller's stays active.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (const std::uint32_t unit : units) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = 0;
        glGetIntegerv(GL_SAMPLER_BINDING, &bound);
        previous.emplace_back(unit, std::uint32_t(bound));
        glBindSampler(unit, sampler.id());
    }
    glActiveTexture(GLenum(active));
}

PictureSampler::Scoped::~Scoped() {
    for (const auto& [unit, was] : previous)
        glBindSampler(unit, was);
}

} // namespace Graphics::Terrain::Biomes
