/*
 * Draws a move icon at the base; the position plays no part in the anchor, so a drag shows only
 * once the base is changed too.
 */
#include "Graphics/Terrain/Collision/UI/Positioner.h"

#include "Platform/Kit/gl/Scoped.h"

namespace Graphics::Terrain::Collision::UI {

Positioner::Positioner() : Element("gui/move.png", false, false, true) {}

glm::vec3 Positioner::anchor() const { return {base.x, 0.0f, base.y}; }

void Positioner::draw(bool picking) {
    if (!visible)
        return;
    Kit::gl::ScopedDepthTest depth(false);
    drawIcon(anchor(), size, picking);
}

} // namespace Graphics::Terrain::Collision::UI
