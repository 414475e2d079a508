#pragma once

#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace Graphics::Terrain::Collision::UI {

// A handle of the collision sandbox, lying flat on the ground plane: a point
// (x, z) it is attached at and a value that dragging changes. Each handle is
// drawn once more in a colour that encodes its identifier, so the sandbox
// finds the one under the mouse by reading that colour back.
class Element {
public:
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // Picking draws in the pick colour only. Draws nothing when invisible.
    virtual void draw(bool picking) = 0;
    // Where the handle is drawn, on the ground (y = 0).
    virtual glm::vec3 anchor() const = 0;

    // The identifier as red, green and blue bytes.
    glm::u8vec3 pickColour() const;
    // 0 for black, which no element has.
    static int32_t identifierFromColour(uint8_t red, uint8_t green, uint8_t blue);

    // Stores the limits and clamps the position into them at once.
    void setLimits(const Kit::Rectf& limits);
    // Applies a drag: with the square flag both components take the larger,
    // with the whole-unit flag at most one unit a component per call, the rest
    // kept for later drags; each component moves only if the position stays
    // within the limits. The delta is rewritten to what was asked of the
    // position.
    void moveBy(glm::vec2& delta);

    int32_t identifier;
    glm::vec2 base{0.0f};
    glm::vec2 position{0.0f};
    glm::vec2 remainder{0.0f};
    glm::vec2 size{3.0f, 3.0f};
    bool wholeUnit;
    bool square;
    Kit::Rectf limits{-5.0f, -5.0f, 5.0f, 5.0f};
    bool visible = true;
    // Dragging this handle changes the sandbox's bodies.
    bool reportsChanges;

protected:
    Element(const std::string& iconName, bool wholeUnit, bool square, bool reportsChanges);

    // A flat quad on the ground with the icon, or in the pick colour.
    void drawIcon(const glm::vec3& centre, const glm::vec2& extents, bool picking, float rotation = 0.0f) const;
    // A flat quad on the ground in the draw colour.
    static void drawFlat(const glm::vec3& centre, const glm::vec2& extents, float rotation = 0.0f);

    Kit::gl::Texture2dRef icon;
};

} // namespace Graphics::Terrain::Collision::UI
