#pragma once

// Pages are laid out in their own units and drawn at their view's scale (the
// interface size, or less when the window cannot hold the pages at it), so
// where layout put an element is a window pixel only at scale 1. Everything a
// test clicks or reads off the window goes through here.
#include "Platform/Xaml/UIElement.h"

#include <glm/vec2.hpp>

namespace WindowPixels {

inline Xaml::Rect fromLayout(Xaml::Rect layout, float scale) {
    return {layout.x * scale, layout.y * scale, layout.width * scale, layout.height * scale};
}

// Where the element is drawn, in window pixels.
inline Xaml::Rect bounds(const Xaml::UIElement& element, float scale) {
    return fromLayout(element.GetViewBounds(), scale);
}

inline glm::ivec2 centre(Xaml::Rect window) {
    return {static_cast<int>(window.x + window.width / 2), static_cast<int>(window.y + window.height / 2)};
}

// The pixel at the middle of the element, where a player clicks it.
inline glm::ivec2 centre(const Xaml::UIElement& element, float scale) { return centre(bounds(element, scale)); }

} // namespace WindowPixels
