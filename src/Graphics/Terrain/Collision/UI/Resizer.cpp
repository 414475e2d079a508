/*
 * Draws a resize icon whose place follows from the base and the dragged position.
 */
#include "Graphics/Terrain/Collision/UI/Resizer.h"

#include "Platform/Kit/gl/Scoped.h"

namespace Graphics::Terrain::Collision::UI {

Resizer::Resizer(bool vertical)
    : Element(vertical ? "gui/vertical_resize.png" : "gui/horizontal_resize.png", true, false, true),
      vertical(vertical) {}

// With base (0, 0) and position (5, 4) the icon lies at x = (5 - 1) / 2 = 2 and z = 4 / 2 = 2.
glm::vec3 Resizer::anchor() const {
    return {base.x + (position.x - 1.0f) / 2.0f, 0.0f, base.y + position.y / 2.0f};
}

void Resizer::draw(bool picking) {
    if (!visible)
        return;
    Kit::gl::ScopedDepthTest depth(false);
    drawIcon(anchor(), size, picking);
}

} // namespace Graphics::Terrain::Collision::UI
