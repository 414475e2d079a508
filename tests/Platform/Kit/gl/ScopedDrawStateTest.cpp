// An interface renderer draws over the scene between the scene's own passes:
// whatever it binds or switches inside the scope must be back afterwards.
#include "Platform/Kit/gl/Scoped.h"

#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <array>
#include <vector>

namespace {

using ScopedDrawStateTest = GLTest;

// Every value the scope promises to keep, read from the context.
std::vector<GLint> snapshot(int unit) {
    // Values are appended in a fixed order, so two snapshots taken for the same unit can be
    // compared element by element.
    std::vector<GLint> values;
    const GLenum integers[] = {GL_CURRENT_PROGRAM,     GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING,
                               GL_UNIFORM_BUFFER_BINDING, GL_DRAW_FRAMEBUFFER_BINDING, GL_ACTIVE_TEXTURE,
                               GL_BLEND_SRC_RGB,        GL_BLEND_DST_RGB,       GL_BLEND_SRC_ALPHA,
                               GL_BLEND_DST_ALPHA,      GL_BLEND_EQUATION_RGB,  GL_BLEND_EQUATION_ALPHA};
    for (GLenum name : integers) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        values.push_back(value);
    }
    // These two queries return four integers each, so they need an array and cannot join the
    // single-value loop above.
    for (GLenum name : {GL_VIEWPORT, GL_SCISSOR_BOX}) {
        std::array<GLint, 4> box{};
        glGetIntegerv(name, box.data());
        values.insert(values.end(), box.begin(), box.end());
    }
    for (GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_STENCIL_TEST})
        values.push_back(glIsEnabled(capability));
    // The depth write mask is separate from the depth test switch and has to be read on its own.
    GLboolean mask = 0;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    values.push_back(mask);
    GLint active = 0, texture = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // The texture binding belongs to a unit, so the unit is made active for the query and the
    // previous one is put back. Otherwise taking a snapshot would itself change the state being
    // compared.
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glActiveTexture(GLenum(active));
    values.push_back(texture);
    return values;
}

TEST_F(ScopedDrawStateTest, EverythingChangedInsideIsBackAfterwards) {
    GLuint textures[2], buffers[2], arrays[2], framebuffers[1];
    glGenTextures(2, textures);
    glGenBuffers(2, buffers);
    glGenVertexArrays(2, arrays);
    glGenFramebuffers(1, framebuffers);
    // A scene's state: some of it set, some left at the defaults.
    glActiveTexture(GL_TEXTURE2);
    // Unit 2 gets a texture and unit 1 is then made active, so the saved unit and the active unit
    // differ.
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindVertexArray(arrays[0]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glViewport(3, 4, 50, 60);
    glScissor(1, 2, 30, 40);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Colour and alpha factors differ, so a restore that used one pair for both would be noticed.
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ZERO, GL_ONE);
    // The same unit goes to the snapshot and to the scope, and it is the one holding the first
    // texture.
    const int unit = 2;
    const auto before = snapshot(unit);
    {
        Kit::gl::ScopedDrawState saved(unit);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glActiveTexture(GL_TEXTURE5);
        glBindVertexArray(arrays[1]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glBindBuffer(GL_UNIFORM_BUFFER, buffers[1]);
        // No drawing follows, so a framebuffer without attachments is enough to change the
        // binding.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[0]);
        glViewport(0, 0, 8, 8);
        glScissor(0, 0, 4, 4);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_STENCIL_TEST);
        glDepthMask(GL_FALSE);
        glBlendEquation(GL_FUNC_SUBTRACT);
        // Sets colour and alpha factors together, overwriting the separate pairs chosen above.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Guards the test itself: if the changes did not show in the snapshot, the comparison
        // after the scope would prove nothing.
        EXPECT_NE(snapshot(unit), before);
    }
    EXPECT_EQ(snapshot(unit), before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Deletion waits until after the comparison, because deleting a bound object resets its
    // binding to 0.
    glDeleteFramebuffers(1, framebuffers);
    glDeleteVertexArrays(2, arrays);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(2, textures);
}

} // namespace
