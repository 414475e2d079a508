#pragma once

#include "Games/Components/MainMenu/MenuItemType.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Platform/Xaml/Media.h"

#include <functional>
#include <string>

namespace Games::Components::MainMenu {

// One entry of a menu column: its translated name, its icon and the command
// the page runs when it is clicked.
class MenuItem : public Noesis::Data {
public:
    using ClickFunction = std::function<void(MenuItemType)>;

    MenuItem(const std::string& textKey, const std::string& iconPath, bool enabled, MenuItemType type,
             ClickFunction click);

    const std::string& getName() const { return name.getValue(); }
    bool isEnabled() const { return is_enabled; }
    MenuItemType getType() const { return type; }
    Xaml::DelegateCommand* getOnClick() const { return onClick.GetPtr(); }
    Xaml::BitmapImage* getIcon() const { return icon.GetPtr(); }

private:
    Graphics::GUI::DHNoesis::LocalisedString name;
    Xaml::Ptr<Xaml::BitmapImage> icon;
    bool is_enabled;
    MenuItemType type;
    ClickFunction click;
    Xaml::Ptr<Xaml::DelegateCommand> onClick;
};

} // namespace Games::Components::MainMenu
