#pragma once

#include "Platform/Kit/gl/Fbo.h"

#include <glm/vec2.hpp>

#include <vector>

namespace Graphics {

// A small one-channel image that instanced draws write into at integer
// coordinates, shifted by the smallest coordinate registered. The display
// registers the coordinates it will draw at; the check warns when their span
// plus the extent no longer fits the image.
class DrawCoordinator {
public:
    DrawCoordinator(glm::ivec2 extent, glm::ivec2 size);

    // Forgets the coordinates and zeroes the image; the minimum stays until the next add.
    void clear();
    void add(glm::ivec2 coordinate);

    glm::ivec2 getMinimum() const { return minimum; }
    const std::vector<glm::ivec2>& getCoordinates() const { return coordinates; }
    // GL_R8, nearest when stretched.
    Kit::gl::Texture2dRef getTexture() const { return framebuffer->getColorTexture(); }
    const Kit::gl::FboRef& getFramebuffer() const { return framebuffer; }

private:
    void checkBounds();

    Kit::gl::FboRef framebuffer;
    glm::ivec2 minimum{0};
    glm::ivec2 extent;
    std::vector<glm::ivec2> coordinates;
};

} // namespace Graphics
