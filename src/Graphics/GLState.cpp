#include "Graphics/GLState.h"

#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace Graphics {

namespace {

void drainErrors() {
    // Bounded: a lost context can report errors for ever.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// The frames letGoOfQueuedFrames queues behind its slow one. The software
// renderer makes at most 64 slots, and once it has made them all it no longer
// looks for a free one: each new frame waits until the frame before it is
// shaded, and the application and the renderer's threads take turns for the
// rest of the run. So the slow frame and these take 63 slots at most: every
// slot a game's frames have taken, as they queue a dozen or so at a time.
constexpr int queuedFrameSlotsLetGo = 62;

void bindSomeVertexArray() {
    // Core profiles draw nothing without a vertex array object bound.
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    if (bound == 0) {
        static GLuint defaultVao = 0;
        if (defaultVao == 0 || !glIsVertexArray(defaultVao))
            glGenVertexArrays(1, &defaultVao);
        glBindVertexArray(defaultVao);
    }
}

} // namespace

void holdTheDriverBusy() {
    // Made each time: it is rare, and a program kept would outlive its context.
    const Kit::gl::GlslProgRef slow = Kit::gl::GlslProg::create(
        "#version 450\n"
        "void main() {\n"
        "    const vec2 corners[3] = vec2[](vec2(-1, -1), vec2(3, -1), vec2(-1, 3));\n"
        "    gl_Position = vec4(corners[gl_VertexID], 0, 1);\n"
        "}\n",
        "#version 450\n"
        "uniform int rounds;\n"
        "out vec4 colour;\n"
        "void main() {\n"
        "    float v = fract(gl_FragCoord.x * 0.001);\n"
        "    for (int i = 0; i < rounds; ++i)\n"
        "        v = fract(v * 1.618 + 0.1);\n"
        "    colour = vec4(v * 1e-6, 0, 0, 1);\n"
        "}\n");
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double pixels = std::max(1.0, double(viewport[2]) * double(viewport[3]));
    const Kit::gl::ScopedState noDepth(GL_DEPTH_TEST, false);
    const Kit::gl::ScopedState noBlend(GL_BLEND, false);
    const Kit::gl::ScopedGlslProg bound(slow);
    slow->uniform("rounds", int(std::clamp(4.0e8 / pixels, 16.0, 8192.0)));
    bindSomeVertexArray();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFlush();
}

void resetGLState(int width, int height) {
    glBindSampler(0, 0);
    glDisable(GL_CULL_FACE);
    glBlendEquation(GL_FUNC_ADD);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glDepthFunc(GL_LEQUAL);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glScissor(0, 0, width, height);
    drainErrors();
    bindSomeVertexArray();
}

void setReversedDepth(bool reversed) {
    if (reversed) {
        glClearDepth(0.0);
        glDepthFunc(GL_GREATER);
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    } else {
        glClearDepth(1.0);
        glDepthFunc(GL_LEQUAL);
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
}

void disableDebugOutput() { glDisable(GL_DEBUG_OUTPUT); }

void letGoOfLastDispatch() {
    // Made each time, as the slow frame above.
    const Kit::gl::GlslProgRef nothing = Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute(
        "#version 450\n"
        "layout(local_size_x = 1) in;\n"
        "void main() {}\n"));
    if (nothing) {
        const Kit::gl::ScopedGlslProg bound(nothing);
        glDispatchCompute(1, 1, 1);
        glFinish();
    }
    drainErrors();
}

void letGoOfQueuedFrames() {
    // The window's own back buffer: a target made for this would itself be
    // kept by the last slots.
    const Kit::gl::ScopedFramebuffer window(GLuint{0}, GL_DRAW_FRAMEBUFFER);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        const Kit::gl::ScopedState noScissor(GL_SCISSOR_TEST, false);
        GLfloat clearColour[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        glClearColor(0, 0, 0, 1);
        holdTheDriverBusy();
        // Queued behind the slow frame, each clear finds the slots before it
        // still busy and takes the next: every slot is taken once, and lets go
        // of what it held. Never all the driver can make, though: once it has
        // made its last, every frame after waits for the one before it to be
        // shaded before it may begin, for as long as the game runs.
        for (int frame = 0; frame < queuedFrameSlotsLetGo; ++frame) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFlush();
        }
        glFinish();
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    }
    drainErrors();
}

} // namespace Graphics
