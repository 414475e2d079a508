// A pass that reads its source nearest for its own draw must leave the unit
// as it found it: a later pass reading through that unit would otherwise be
// filtered nearest without asking.
#include "Graphics/NearestSampler.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <gtest/gtest.h>

namespace {

GLuint samplerOn(GLuint unit) {
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint bound = 0;
    glGetIntegerv(GL_SAMPLER_BINDING, &bound);
    glActiveTexture(GLenum(active));
    return GLuint(bound);
}

GLint activeUnit() {
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    return active;
}

using NearestSampler = GLTest;

TEST_F(NearestSampler, TheScopeReadsNearestThenPutsBackTheUnitsOwnSamplerAndLeavesTheActiveUnit) {
    const Graphics::NearestSampler nearest;
    GLint filter = 0;
    glGetSamplerParameteriv(nearest.id(), GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    glGetSamplerParameteriv(nearest.id(), GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);

    GLuint own = 0;
    glCreateSamplers(1, &own);
    glBindSampler(1, own);
    glActiveTexture(GL_TEXTURE3);
    {
        const Graphics::NearestSampler::Scoped scope(nearest, 1);
        EXPECT_EQ(samplerOn(1), nearest.id());
        EXPECT_EQ(samplerOn(0), 0u) << "other units are left alone";
        EXPECT_EQ(activeUnit(), GL_TEXTURE3);
    }
    EXPECT_EQ(samplerOn(1), own);
    EXPECT_EQ(activeUnit(), GL_TEXTURE3);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(1, 0);
    glDeleteSamplers(1, &own);
}

} // namespace
