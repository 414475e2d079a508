/*
 * Stores two corners as given and derives width, height and corner points from them on request.
 */
#pragma once

#include <glm/vec2.hpp>

namespace Kit {

// A float rectangle from (x1, y1) to (x2, y2).
struct Rectf {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;

    Rectf() = default;
    Rectf(float x1, float y1, float x2, float y2) : x1(x1), y1(y1), x2(x2), y2(y2) {}
    Rectf(const glm::vec2& upperLeft, const glm::vec2& lowerRight)
        : x1(upperLeft.x), y1(upperLeft.y), x2(lowerRight.x), y2(lowerRight.y) {}

    // Nothing orders the corners, so x2 below x1 gives a negative width: from 5 to 2 is -3.
    float getWidth() const { return x2 - x1; }
    float getHeight() const { return y2 - y1; }
    glm::vec2 getUpperLeft() const { return {x1, y1}; }
    glm::vec2 getLowerRight() const { return {x2, y2}; }
};

} // namespace Kit
