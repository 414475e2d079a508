#include "Games/Components/Settings/RootState.h"

#include "Platform/Xaml/FrameworkElement.h"
#include "Platform/Xaml/VisualStateManager.h"

namespace Games::Components::Settings {

// A null page and a missing element both end in a null root, which gives false before any state
// change is tried.
bool setRootState(Xaml::FrameworkElement* page, bool enabled) {
    auto* root = page ? page->FindName<Xaml::FrameworkElement>("RootGrid") : nullptr;
    return root && Xaml::VisualStateManager::GoToElementState(root, enabled ? "Enabled" : "Disabled", true);
}

} // namespace Games::Components::Settings
