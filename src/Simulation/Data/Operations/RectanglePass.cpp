/*
 * Draws a program's rectangle over a whole framebuffer whose attachments are first cleared. The
 * scoped objects set the GL state and restore it in reverse order on return, while clear values
 * and draw buffers are put back by hand. Two draw buffer lists carry the work: one with every
 * attachment for the clear, one with just the program's outputs for the draw.
 */
#include "Simulation/Data/Operations/RectanglePass.h"

#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Simulation::Data::Operations {

namespace {

// Clears colour and depth to 0 and puts the caller's clear values back.
void clearToZero() {
    std::array<GLfloat, 4> colour{};
    GLfloat depth = 1.0f;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour.data());
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepthf(0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClearDepthf(depth);
}

// The colour attachments 0 to count - 1, or GL_NONE for each the program
// has no output at.
std::vector<GLenum> drawBuffers(int count, const Kit::gl::GlslProg* program) {
    std::vector<GLenum> buffers;
    for (int i = 0; i < count; ++i)
        buffers.push_back(program ? GL_NONE : GLenum(GL_COLOR_ATTACHMENT0 + i));
    // Without a program the list already names every attachment, which is what the clear needs.
    if (!program)
        return buffers;
    GLint outputs = 0;
    glGetProgramInterfaceiv(program->getHandle(), GL_PROGRAM_OUTPUT, GL_ACTIVE_RESOURCES, &outputs);
    for (GLint i = 0; i < outputs; ++i) {
        const GLenum property = GL_LOCATION;
        GLint location = -1;
        glGetProgramResourceiv(program->getHandle(), GL_PROGRAM_OUTPUT, GLuint(i), 1, &property, 1, nullptr, &location);
        // Built-in outputs have location -1 and are passed over. With count 3 and outputs at 0 and
        // 2, the list becomes attachment 0, GL_NONE, attachment 2: an entry's index must equal its
        // output location.
        if (location >= 0 && location < count)
            buffers[std::size_t(location)] = GLenum(GL_COLOR_ATTACHMENT0 + location);
    }
    return buffers;
}

} // namespace

void drawRectanglePass(const Kit::gl::FboRef& framebuffer, glm::ivec2 size, int attachments,
                       const Kit::gl::GlslProgRef& program, const std::vector<Kit::gl::Texture2dRef>& textures) {
    const glm::vec2 extent(size);
    Kit::gl::ScopedBlend blendFunction(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Kit::gl::ScopedState noBlending(GL_BLEND, false);
    Kit::gl::ScopedDepth noDepth(false);
    Kit::gl::ScopedFramebuffer bound(framebuffer);
    Kit::gl::ScopedViewport viewport(size.x, size.y);
    Kit::gl::ScopedMatrices matrices;
    const std::vector<GLenum> all = drawBuffers(attachments, nullptr);
    const std::vector<GLenum> written = drawBuffers(attachments, program.get());
    // glClear reaches only the enabled draw buffers, so all of them are enabled before it and
    // narrowed to the program's outputs after it.
    glNamedFramebufferDrawBuffers(framebuffer->getId(), GLsizei(all.size()), all.data());
    clearToZero();
    glNamedFramebufferDrawBuffers(framebuffer->getId(), GLsizei(written.size()), written.data());
    Kit::gl::ScopedGlslProg programBound(program);
    Kit::gl::ScopedActiveTexture activeUnit(0);
    for (std::size_t unit = 0; unit < textures.size(); ++unit)
        textures[unit]->bind(std::uint8_t(unit));
    Kit::gl::setMatrices(Kit::CameraOrtho(0.0f, extent.x, extent.y, 0.0f, -1024.0f, 1024.0f));
    // The projection puts y = 0 at the framebuffer's top edge, so the texture's y runs from
    // extent.y there down to 0; the two flips cancel and texels line up.
    Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, extent.x, extent.y), {0.0f, extent.y}, {extent.x, 0.0f});
    for (std::size_t unit = 0; unit < textures.size(); ++unit)
        textures[unit]->unbind(std::uint8_t(unit));
    // Draw buffers belong to the framebuffer object, so rebinding the previous framebuffer would
    // not restore them.
    glNamedFramebufferDrawBuffers(framebuffer->getId(), GLsizei(all.size()), all.data());
}

} // namespace Simulation::Data::Operations
