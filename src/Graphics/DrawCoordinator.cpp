/*
 * Keeps a list of coordinates and the image they are drawn into. Each add recomputes the minimum,
 * which callers read to shift their draws, so it is final only once the last coordinate is in.
 */
#include "Graphics/DrawCoordinator.h"

#include "Platform/Kit/gl/Scoped.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <algorithm>

namespace Graphics {

namespace {

Kit::gl::Fbo::Format imageFormat() {
    Kit::gl::Texture2d::Format texture;
    texture.internalFormat(GL_R8).magFilter(GL_NEAREST);
    Kit::gl::Fbo::Format format;
    format.colorTexture(texture).disableDepth();
    return format;
}

} // namespace

DrawCoordinator::DrawCoordinator(glm::ivec2 extent, glm::ivec2 size)
    : framebuffer(Kit::gl::Fbo::create(size.x, size.y, imageFormat())), extent(extent) {}

void DrawCoordinator::clear() {
    coordinates.clear();
    Kit::gl::ScopedFramebuffer bound(framebuffer);
    // Clears with its own value and so leaves the global clear colour unchanged.
    const GLfloat zero[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 0, zero);
}

void DrawCoordinator::add(glm::ivec2 coordinate) {
    coordinates.push_back(coordinate);
    checkBounds();
}

void DrawCoordinator::checkBounds() {
    // Needs at least one coordinate; add pushes before calling.
    glm::ivec2 low = coordinates.front(), high = coordinates.front();
    for (const glm::ivec2 c : coordinates) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    minimum = low;
    // With an extent of 10 and x from 3 to 8, the image must be at least 10 + 5 = 15 wide.
    DH_ASSERT(framebuffer->getWidth() >= extent.x + (high.x - low.x), "draw coordinator out of range");
    DH_ASSERT(framebuffer->getHeight() >= extent.y + (high.y - low.y), "draw coordinator out of range");
}

} // namespace Graphics
