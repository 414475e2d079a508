/*
 * Checks three helpers against a live GL context: the reset to a known state, the switch to
 * reversed depth, and the release of what the last compute dispatch still holds. The tests first
 * disturb the state or allocate an image, then call the helper and read the outcome back from the
 * driver. Reversed depth is switched off again at the end of its test.
 */
#include "Graphics/GLState.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Support/GLTest.h"
#include "Support/PeakMemory.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace {

using GLStateTest = GLTest;

// A refused name writes nothing, so it reads as 0 and leaves an error in the queue.
GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(GLStateTest, ResetPutsTheExpectedStateAndEmptiesTheErrorQueue) {
    // These values differ from the ones expected after the reset, so state the reset left alone
    // would show up below.
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    glScissor(3, 4, 5, 6);
    glEnable(0xFFFF); // leaves GL_INVALID_ENUM in the queue

    Graphics::resetGLState(320, 200);

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    // Only the low eight bits are compared, as a full mask may read back with higher bits set.
    EXPECT_EQ(integer(GL_STENCIL_WRITEMASK) & 0xFF, 0xFF);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 320);
    EXPECT_EQ(box[3], 200);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    // A core profile draws nothing without a bound vertex array, so the reset must leave one;
    // which one does not matter.
    EXPECT_NE(integer(GL_VERTEX_ARRAY_BINDING), 0);
}

TEST_F(GLStateTest, ReversedDepthSurvivesResetExceptForTheDepthFunction) {
    Graphics::setReversedDepth(true);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_GREATER);
    EXPECT_EQ(integer(GL_CLIP_DEPTH_MODE), GL_ZERO_TO_ONE);
    EXPECT_EQ(integer(GL_CLIP_ORIGIN), GL_LOWER_LEFT);

    Graphics::resetGLState(64, 64);
    GLfloat clearDepth = -1.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    // The reset puts the ordinary comparison back while the cleared depth stays 0, so code that
    // draws with reversed depth after a reset has to set GL_GREATER again.
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(clearDepth, 0.0f);
    EXPECT_EQ(integer(GL_CLIP_DEPTH_MODE), GL_ZERO_TO_ONE);

    Graphics::setReversedDepth(false);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(clearDepth, 1.0f);
    EXPECT_EQ(integer(GL_CLIP_DEPTH_MODE), GL_NEGATIVE_ONE_TO_ONE);
}

// A game's stores are written by compute passes; the menu runs none. What the
// last pass wrote, deleted with the world, must not stay allocated.
TEST_F(GLStateTest, AnImageTheLastComputePassWroteIsGivenBackOnceDeleted) {
    const auto writer = Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute(
        "#version 450\n"
        "layout(local_size_x = 8, local_size_y = 8) in;\n"
        "layout(rgba32f, binding = 0) uniform writeonly image2D target;\n"
        "void main() { imageStore(target, ivec2(gl_GlobalInvocationID.xy), vec4(1)); }\n"));
    ASSERT_TRUE(writer);
    constexpr int side = 2048; // 64 MB
    const uint64_t before = TestSupport::allocatedBytes();
    GLuint image = 0;
    glCreateTextures(GL_TEXTURE_2D, 1, &image);
    glTextureStorage2D(image, 1, GL_RGBA32F, side, side);
    glBindImageTexture(0, image, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
    {
        const Kit::gl::ScopedGlslProg bound(writer);
        // 2048 / 8 = 256 groups a side, with 8 invocations each way, reach every texel of the
        // image.
        glDispatchCompute(side / 8, side / 8, 1);
    }
    glFinish();
    glDeleteTextures(1, &image);
    // Waits once more, so that the deletion has been carried out before memory is measured.
    glFinish();

    Graphics::letGoOfLastDispatch();

    // An image still held would add 64 MB; the 16 MB leave room for small allocations of the
    // driver.
    EXPECT_LT(TestSupport::allocatedBytes(), before + (16ull << 20));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
