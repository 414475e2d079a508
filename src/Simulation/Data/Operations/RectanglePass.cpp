#include "Simulation/Data/Operations/RectanglePass.h"

#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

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

} // namespace

void drawRectanglePass(const Kit::gl::FboRef& framebuffer, glm::ivec2 size, const Kit::gl::GlslProgRef& program,
                       const std::vector<Kit::gl::Texture2dRef>& textures) {
    const glm::vec2 extent(size);
    Kit::gl::ScopedBlend blendFunction(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Kit::gl::ScopedState noBlending(GL_BLEND, false);
    Kit::gl::ScopedDepth noDepth(false);
    Kit::gl::ScopedFramebuffer bound(framebuffer);
    Kit::gl::ScopedViewport viewport(size.x, size.y);
    Kit::gl::ScopedMatrices matrices;
    clearToZero();
    Kit::gl::ScopedGlslProg programBound(program);
    Kit::gl::ScopedActiveTexture activeUnit(0);
    for (std::size_t unit = 0; unit < textures.size(); ++unit)
        textures[unit]->bind(std::uint8_t(unit));
    Kit::gl::setMatrices(Kit::CameraOrtho(0.0f, extent.x, extent.y, 0.0f, -1024.0f, 1024.0f));
    Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, extent.x, extent.y), {0.0f, extent.y}, {extent.x, 0.0f});
    for (std::size_t unit = 0; unit < textures.size(); ++unit)
        textures[unit]->unbind(std::uint8_t(unit));
}

} // namespace Simulation::Data::Operations
