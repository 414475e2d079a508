#pragma once

namespace Xaml {
class UIElement;
}

namespace Games::Components::GameUI {

// Marks the mouse down, move, up and wheel events that land on the element
// itself as handled, so pointer input on a page never reaches the scene
// behind it; presses on controls inside are left to those controls.
void consumeMouseEvents(Xaml::UIElement* element);

} // namespace Games::Components::GameUI
