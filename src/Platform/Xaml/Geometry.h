/*
 * Plain float shapes for layout and drawing; a rectangle includes its left and top edges but not
 * its right and bottom ones.
 */
#pragma once

#include <algorithm>
#include <limits>

namespace Xaml {

constexpr float Infinity = std::numeric_limits<float>::infinity();

struct Point {
    float x = 0, y = 0;
};

struct Size {
    float width = 0, height = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    // Zero or less in either direction is enough.
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace Xaml
