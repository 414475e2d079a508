#pragma once

#include "Platform/Kit/gl/GlTypes.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>

namespace Display::Layers {

// The land's points target: one float texel a pixel of the frame being drawn
// (cells x, cells z, height drawn, shading group), with that frame's own
// depth attachment, so that the land's first pass writes the frame's depth
// as a forward draw would and every layer after it tests against it. Render
// thread only.
class SurfacePoints {
public:
    SurfacePoints() = default;
    ~SurfacePoints();
    SurfacePoints(const SurfacePoints&) = delete;
    SurfacePoints& operator=(const SurfacePoints&) = delete;

    // Fits the target to the draw framebuffer bound now and takes its depth
    // attachment; false when that frame cannot be drawn in two passes (the
    // window's own framebuffer, a multisampled frame, no depth attachment).
    bool follow();
    // Clears the points to "no land" (group 0) inside the scissor box.
    void clear() const;
    // Draws a rectangle over the viewport with the bound program, reaching
    // it only where the frame holds something drawn (the second pass's draw).
    static void cover();

    GLuint framebuffer() const { return framebufferId; }
    const Kit::gl::Texture2dRef& texture() const { return points; }

private:
    GLuint framebufferId = 0;
    Kit::gl::Texture2dRef points;
};

} // namespace Display::Layers
