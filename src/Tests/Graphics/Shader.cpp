/*
 * Renders a single point at the origin into a 1024 by 1024 offscreen framebuffer and samples two
 * pixels of the picture. The run sets up the target, matrices, clear state and program, all of
 * which must be in place before drawPoint issues the draw. drawPoint makes and frees its own
 * vertex data, and hasColour judges the pixels read back afterwards.
 */
#include "Tests/Graphics/Shader.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace Tests::Graphics {

namespace {

constexpr int side = 1024;

// One vertex at the origin with one 32-bit index, drawn as a point.
void drawPoint(const Kit::gl::GlslProg& program) {
    const float position[3] = {0.0f, 0.0f, 0.0f};
    const std::uint32_t index = 0;
    GLuint vertexArray = 0, buffers[2] = {};
    glCreateVertexArrays(1, &vertexArray);
    glCreateBuffers(2, buffers);
    glNamedBufferData(buffers[0], sizeof position, position, GL_STATIC_DRAW);
    glNamedBufferData(buffers[1], sizeof index, &index, GL_STATIC_DRAW);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    // The index buffer binding belongs to the vertex array's state, so it is made while that array
    // is bound and goes away with it when the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    // The location is -1 when the linked program has no active attribute of this name; the
    // attribute setup is then skipped.
    const int location = program.getAttribLocation("kitPosition");
    if (location >= 0) {
        glEnableVertexAttribArray(GLuint(location));
        // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment; the null pointer
        // means byte offset 0 in that buffer.
        glVertexAttribPointer(GLuint(location), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    // With an index buffer bound, the null pointer is likewise an offset: the one index is read
    // from its start.
    glDrawElements(GL_POINTS, 1, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vertexArray);
}

// Compares the three colour bytes exactly and ignores alpha.
bool hasColour(const Kit::Surface8u& pixels, int x, int y, int red, int green, int blue) {
    const std::uint8_t* pixel = pixels.getData(x, y);
    return pixel[0] == red && pixel[1] == green && pixel[2] == blue;
}

} // namespace

std::unique_ptr<Result> Shader::run() {
    auto result = std::make_unique<Result>("graphics_shader");
    const auto program =
        ::Graphics::Shaders::Manager::instance().getProgram("shader_test.vert", "shader_test.frag", "shader_test.geom");
    Kit::CameraOrtho camera(-10.0f, 10.0f, 10.0f, -10.0f, -100.0f, 100.0f);
    camera.lookAt({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});

    Kit::gl::FboRef framebuffer = Kit::gl::Fbo::create(side, side, Kit::gl::Fbo::Format().colorTexture());
    framebuffer->bind();
    // Saves the caller's matrices; the pop after the draw puts them back.
    Kit::gl::pushMatrices();
    Kit::gl::setMatrices(camera);
    glViewport(0, 0, side, side);
    glPointSize(100.0f);
    Kit::gl::color(1.0f, 1.0f, 1.0f);
    glClearColor(32.0f / 255.0f, 32.0f / 255.0f, 32.0f / 255.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program->bind();
    Kit::gl::setDefaultShaderVars(*program);
    drawPoint(*program);
    Kit::gl::popMatrices();
    Kit::gl::Fbo::unbindFramebuffer();

    const Kit::Surface8u pixels = framebuffer->readPixels8u({0, 0, side, side});
    // The origin lies halfway along the camera's range of -10 to 10 on both axes, so it lands at
    // pixel 512, 512.
    if (!hasColour(pixels, side / 2, side / 2, 29, 111, 51))
        result->mismatch("read pixels are the wrong colour");
    if (!hasColour(pixels, 0, 0, 32, 32, 32))
        result->mismatch("read pixels are the wrong colour");
    return result;
}

} // namespace Tests::Graphics
