// What letting go of the driver's queued frames leaves behind, in a real
// window (needs an X display: xvfb-run): the frames drawn after it must still
// be free to be shaded while the next is being drawn.
#include "Graphics/GLState.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Support/KitWindow.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace {

using QueuedFrames = KitWindowTest;

// A frame whose pixels take the rasteriser long (a tenth of a second or
// more), flushed to it, then one more frame begun: returns whether the slow
// one had been shaded by the time the next draw came back, that is, whether
// that draw had to wait for it.
bool nextFrameWaitedForTheSlowOne() {
    const auto slow = Kit::gl::GlslProg::create(
        "#version 450\n"
        "void main() {\n"
        "    const vec2 corners[3] = vec2[](vec2(-1, -1), vec2(3, -1), vec2(-1, 3));\n"
        "    gl_Position = vec4(corners[gl_VertexID], 0, 1);\n"
        "}\n",
        "#version 450\n"
        "out vec4 colour;\n"
        "void main() {\n"
        "    float v = fract(gl_FragCoord.x * 0.001);\n"
        "    for (int i = 0; i < 4000; ++i)\n"
        "        v = fract(v * 1.618 + 0.1);\n"
        "    colour = vec4(v, 0, 0, 1);\n"
        "}\n");
    const auto first = Kit::gl::Fbo::create(512, 512, Kit::gl::Fbo::Format().disableDepth());
    const auto second = Kit::gl::Fbo::create(64, 64, Kit::gl::Fbo::Format().disableDepth());
    GLuint corners = 0;
    glCreateVertexArrays(1, &corners);
    glBindVertexArray(corners);
    const Kit::gl::ScopedGlslProg bound(slow);
    glFinish();
    GLsync shaded = nullptr;
    {
        Kit::gl::ScopedFramebuffer target(first);
        Kit::gl::ScopedViewport viewport(0, 0, 512, 512);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        shaded = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    }
    {
        Kit::gl::ScopedFramebuffer target(second);
        Kit::gl::ScopedViewport viewport(0, 0, 1, 1);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    const GLenum state = glClientWaitSync(shaded, 0, 0);
    glDeleteSync(shaded);
    glFinish();
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &corners);
    return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
}

TEST_F(QueuedFrames, FramesAfterLettingGoAreStillShadedWhileTheNextIsDrawn) {
    ASSERT_FALSE(nextFrameWaitedForTheSlowOne()) << "the renderer waits between frames before any letting go";
    // As often as a player switches modes in a long session.
    for (int switches = 0; switches < 3; ++switches)
        Graphics::letGoOfQueuedFrames();
    EXPECT_FALSE(nextFrameWaitedForTheSlowOne());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
