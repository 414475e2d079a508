#pragma once

#include "Platform/Kit/Surface.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

// The window's back buffer as the last frame left it, RGB, top row first.
inline Kit::Surface8u readBackBuffer(glm::ivec2 size) {
    Kit::Surface8u surface(size.x, size.y, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, surface.getData());
    surface.flipVertical();
    return surface;
}
