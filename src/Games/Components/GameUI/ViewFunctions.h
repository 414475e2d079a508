#pragma once

#include <string>

namespace Xaml {
class FrameworkElement;
class UIElement;
} // namespace Xaml

namespace Games::Components::GameUI {

// Marks the mouse down, move, up and wheel events that land on the element
// itself as handled, so pointer input on a page never reaches the scene
// behind it; presses on controls inside are left to those controls.
void consumeMouseEvents(Xaml::UIElement* element);

// Whether one of the element's visual-state groups is in the named state;
// false for no element.
bool hasCurrentVisualState(Xaml::FrameworkElement* element, const std::string& state);

// Whether the candidate is the element itself or one of its ancestors in the
// visual tree; false for no candidate.
bool isVisualAncestorOf(const Xaml::UIElement* candidate, const Xaml::UIElement* element);

} // namespace Games::Components::GameUI
