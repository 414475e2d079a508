/*
 * Holds what one menu entry shows, and calls the given click function with the entry's type when
 * its command runs.
 */
#include "Games/Components/MainMenu/MenuItem.h"

namespace Games::Components::MainMenu {

MenuItem::MenuItem(const std::string& textKey, const std::string& iconPath, bool enabled, MenuItemType type,
                   ClickFunction click)
    : name(textKey, "name", *this), icon(Xaml::MakePtr<Xaml::BitmapImage>(iconPath)), is_enabled(enabled),
      type(type), click(std::move(click)), onClick(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<MenuItem>("durnholt.MenuItem", [](Xaml::TypeClassBuilder<MenuItem>& builder) {
        builder.AddProperty("name", &MenuItem::getName);
        builder.AddProperty("icon", &MenuItem::getIcon);
        builder.AddProperty("is_enabled", &MenuItem::isEnabled);
        builder.AddProperty("on_click", &MenuItem::getOnClick);
    });
    onClick->SetExecuteFunc([this](const Xaml::Value&) {
        // Calling an empty std::function throws, so an entry built without one ignores the click.
        // The member is named through this because the constructor's parameter has the same name
        // and has been moved from.
        if (this->click)
            this->click(this->type);
    });
}

} // namespace Games::Components::MainMenu
