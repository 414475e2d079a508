// What letting go of the driver's queued frames leaves behind, in a real
// window (needs an X display: xvfb-run): the frames drawn after it must still
// be free to be shaded while the next is being drawn.
#include "Graphics/GLState.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Support/KitWindow.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace {

using QueuedFrames = KitWindowTest;

// A frame slow to shade handed to the renderer, then the next begun: returns
// whether the slow one had been shaded by the time the next was handed on,
// that is, whether the next had to wait for it.
bool nextFrameWaitedForTheSlowOne() {
    const auto first = Kit::gl::Fbo::create(512, 512, Kit::gl::Fbo::Format().disableDepth());
    const auto second = Kit::gl::Fbo::create(64, 64, Kit::gl::Fbo::Format().disableDepth());
    glFinish();
    GLsync shaded = nullptr;
    {
        Kit::gl::ScopedFramebuffer target(first);
        Kit::gl::ScopedViewport viewport(0, 0, 512, 512);
        Graphics::holdTheDriverBusy();
        shaded = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    }
    {
        Kit::gl::ScopedFramebuffer target(second);
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
    }
    const GLenum state = glClientWaitSync(shaded, 0, 0);
    glDeleteSync(shaded);
    glFinish();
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
