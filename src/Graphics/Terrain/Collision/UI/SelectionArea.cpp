/*
 * Draws the selection as layers from the bottom up: fill, four border strips, then the move icon.
 * The same order serves picking, where only the icon carries the handle's colour.
 */
#include "Graphics/Terrain/Collision/UI/SelectionArea.h"

#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Stock.h"

namespace Graphics::Terrain::Collision::UI {

namespace {

constexpr float borderWidth = 0.35f;

} // namespace

SelectionArea::SelectionArea() : Element("gui/move.png", false, false, false) {}

glm::vec3 SelectionArea::anchor() const { return {base.x, 0.0f, base.y}; }

void SelectionArea::draw(bool picking) {
    if (!visible)
        return;
    Kit::gl::ScopedDepthTest depth(false);
    const glm::vec3 centre = anchor();
    const float w = areaSize.x, h = areaSize.y;
    {
        Kit::gl::ScopedGlslProg program(Kit::gl::getStockColorShader());
        {
            // Fully transparent when picking, so the fill never hides a handle.
            Kit::gl::ScopedColor fill(picking ? glm::vec4(0.0f) : glm::vec4(127.0f / 255.0f));
            drawFlat(centre, {w, h});
        }
        // The border stays black when picking, and black reads back as 0, which no handle has.
        Kit::gl::ScopedColor border(0.0f, 0.0f, 0.0f, 1.0f);
        drawFlat(centre - glm::vec3(0.0f, 0.0f, h / 2.0f), {w, borderWidth});
        drawFlat(centre + glm::vec3(0.0f, 0.0f, h / 2.0f), {w, borderWidth});
        // The side strips are longer by one border width to close the corners: at height 10 they
        // reach 5.175 from the centre, the outer edge of the other two strips.
        drawFlat(centre - glm::vec3(w / 2.0f, 0.0f, 0.0f), {borderWidth, h + borderWidth});
        drawFlat(centre + glm::vec3(w / 2.0f, 0.0f, 0.0f), {borderWidth, h + borderWidth});
    }
    drawIcon(centre, {3.0f, 3.0f}, picking);
}

} // namespace Graphics::Terrain::Collision::UI
