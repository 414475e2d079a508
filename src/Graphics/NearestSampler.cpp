/*
 * Owns one GL sampler object and lends it to a texture unit for a scope. Scopes on the same unit
 * must end in reverse order, since each puts back the binding it found.
 */
#include "Graphics/NearestSampler.h"

#include <epoxy/gl.h>

namespace Graphics {

NearestSampler::NearestSampler() {
    GLuint made = 0;
    glCreateSamplers(1, &made);
    sampler = made;
    glSamplerParameteri(made, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(made, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(made, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(made, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

NearestSampler::~NearestSampler() {
    const GLuint made = sampler;
    glDeleteSamplers(1, &made);
}

NearestSampler::Scoped::Scoped(const NearestSampler& sampler, std::uint32_t unit) : unit(unit) {
    // The binding is asked through the active unit; the caller's stays active.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint bound = 0;
    glGetIntegerv(GL_SAMPLER_BINDING, &bound);
    glActiveTexture(GLenum(active));
    previous = std::uint32_t(bound);
    // Takes the bare unit number: unit 3 is 3 here but GL_TEXTURE3 for glActiveTexture.
    glBindSampler(unit, sampler.id());
}

// A previous value of 0 unbinds, so the texture's own filter applies again.
NearestSampler::Scoped::~Scoped() { glBindSampler(unit, previous); }

} // namespace Graphics
