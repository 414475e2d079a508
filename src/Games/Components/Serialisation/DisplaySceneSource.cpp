/*
 * Answers from the display it refers to: the view size is its framebuffer's, and a picture is a
 * new drawing at the asked size, read back into memory.
 */
#include "Games/Components/Serialisation/DisplaySceneSource.h"

#include "Display/Manager.h"
#include "Platform/Kit/gl/Fbo.h"

namespace Games::Components::Serialisation {

glm::ivec2 DisplaySceneSource::viewSize() const { return display.framebufferSize; }

Kit::Surface8u DisplaySceneSource::draw(glm::ivec2 size) {
    const auto framebuffer = display.drawToFramebuffer(size);
    return framebuffer->readPixels8u(Kit::Area(0, 0, size.x, size.y));
}

} // namespace Games::Components::Serialisation
