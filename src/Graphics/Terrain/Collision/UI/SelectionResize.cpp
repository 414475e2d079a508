/*
 * Draws the selection's corner icon, whose place follows from the base and the dragged position.
 */
#include "Graphics/Terrain/Collision/UI/SelectionResize.h"

#include "Platform/Kit/gl/Scoped.h"

namespace Graphics::Terrain::Collision::UI {

SelectionResize::SelectionResize() : Element("gui/corner_resize.png", false, true, false) {}

// Half the position is added, so (10, 10) puts the icon 5 from the base on both axes.
glm::vec3 SelectionResize::anchor() const {
    return {base.x + position.x / 2.0f, 0.0f, base.y + position.y / 2.0f};
}

void SelectionResize::draw(bool picking) {
    if (!visible)
        return;
    Kit::gl::ScopedDepthTest depth(false);
    drawIcon(anchor(), size, picking);
}

} // namespace Graphics::Terrain::Collision::UI
