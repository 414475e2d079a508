#include "Graphics/Terrain/Collision/UI/Element.h"

#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Stock.h"

#include <glm/common.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Graphics::Terrain::Collision::UI {

namespace {

// Identifiers are never reused within a run, so a colour read back from an
// earlier frame can never name a different handle.
int32_t nextIdentifier() {
    static std::atomic<int32_t> counter{1};
    return counter.fetch_add(1);
}

bool within(const Kit::Rectf& limits, glm::vec2 p) {
    return p.x >= limits.x1 && p.x <= limits.x2 && p.y >= limits.y1 && p.y <= limits.y2;
}

// Handles lie on the ground, seen from above: x to the right, -z up.
const glm::vec3 rightAxis{1.0f, 0.0f, 0.0f};
const glm::vec3 upAxis{0.0f, 0.0f, -1.0f};

} // namespace

Element::Element(const std::string& iconName, bool wholeUnit, bool square, bool reportsChanges)
    : identifier(nextIdentifier()), wholeUnit(wholeUnit), square(square), reportsChanges(reportsChanges),
      icon(Textures::Manager::instance().loadTexture(iconName, Kit::gl::TextureFormat(), true)) {}

glm::u8vec3 Element::pickColour() const {
    return {uint8_t(identifier / 65536), uint8_t((identifier / 256) % 256), uint8_t(identifier % 256)};
}

int32_t Element::identifierFromColour(uint8_t red, uint8_t green, uint8_t blue) {
    return (int32_t(red) * 256 + int32_t(green)) * 256 + int32_t(blue);
}

void Element::setLimits(const Kit::Rectf& value) {
    limits = value;
    position.x = std::min(std::max(position.x, limits.x1), limits.x2);
    position.y = std::min(std::max(position.y, limits.y1), limits.y2);
}

void Element::moveBy(glm::vec2& delta) {
    if (square) {
        const float larger = std::abs(delta.x) > std::abs(delta.y) ? delta.x : delta.y;
        delta = glm::vec2(larger);
    }
    remainder += delta;
    if (wholeUnit) {
        auto step = [](float r) { return r <= -1.0f ? -1.0f : (r >= 1.0f ? 1.0f : 0.0f); };
        delta = {step(remainder.x), step(remainder.y)};
        remainder -= delta;
    } else {
        remainder = glm::vec2(0.0f);
    }
    if (within(limits, {position.x + delta.x, position.y}))
        position.x += delta.x;
    if (within(limits, {position.x, position.y + delta.y}))
        position.y += delta.y;
}

void Element::drawFlat(const glm::vec3& centre, const glm::vec2& extents, float rotation) {
    Kit::gl::drawBillboard(centre, extents, rotation, rightAxis, upAxis);
}

void Element::drawIcon(const glm::vec3& centre, const glm::vec2& extents, bool picking, float rotation) const {
    Kit::gl::ScopedTextureBind bind(*icon, 0);
    if (picking) {
        // The icon stays bound but unread: only the handle's colour may reach
        // the picking target.
        Kit::gl::ScopedColor colour(glm::vec4(glm::vec3(pickColour()) / 255.0f, 1.0f));
        Kit::gl::ScopedGlslProg program(Kit::gl::getStockColorShader());
        drawFlat(centre, extents, rotation);
        return;
    }
    // Icons show their own colours: the kit's texture program would tint
    // them with whatever draw colour the handle before left (the arrow's black).
    Kit::gl::ScopedColor plain(1.0f, 1.0f, 1.0f, 1.0f);
    Kit::gl::ScopedGlslProg program(Kit::gl::getStockTextureShader());
    drawFlat(centre, extents, rotation);
}

} // namespace Graphics::Terrain::Collision::UI
