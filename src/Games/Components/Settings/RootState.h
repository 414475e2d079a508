#pragma once

namespace Xaml {
class FrameworkElement;
}

namespace Games::Components::Settings {

// Moves the page's "RootGrid" to its "Enabled" or "Disabled" visual state,
// with transitions. False when the page has no such element or state.
bool setRootState(Xaml::FrameworkElement* page, bool enabled);

} // namespace Games::Components::Settings
