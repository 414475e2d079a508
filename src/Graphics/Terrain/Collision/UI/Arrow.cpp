/*
 * Draws a velocity handle as a black line from the base to base + position, with the icon as its
 * head. The line is left out when picking, so only the head can be grabbed.
 */
#include "Graphics/Terrain/Collision/UI/Arrow.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Stock.h"

#include <epoxy/gl.h>

#include <cmath>

namespace Graphics::Terrain::Collision::UI {

Arrow::Arrow() : Element("gui/velocity.png", false, false, true) {}

glm::vec3 Arrow::anchor() const { return {base.x, 0.0f, base.y}; }

void Arrow::draw(bool picking) {
    if (!visible)
        return;
    Kit::gl::ScopedDepthTest depth(false);
    const glm::vec3 tip = anchor() + glm::vec3(position.x, 0.0f, position.y);
    if (!picking) {
        // The colour and width stay for the handles drawn after this one.
        Kit::gl::color(0.0f, 0.0f, 0.0f, 1.0f);
        glLineWidth(5.0f);
        Kit::gl::ScopedGlslProg program(Kit::gl::getStockColorShader());
        Kit::gl::drawLine(anchor(), tip);
    }
    // With x as the first argument the angle is measured from +z: position (0, 1) gives 0 and (1,
    // 0) gives a quarter turn.
    drawIcon(tip, 1.5f * size, picking, std::atan2(position.x, position.y));
}

} // namespace Graphics::Terrain::Collision::UI
