/*
 * Builds the pause page's view model from a fixed table: each row becomes an enabled menu item of
 * the main menu's class, and a click on it calls the shared click function with the row's type.
 */
#include "Games/Components/PauseMenu/GUIData.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"

namespace Games::Components::PauseMenu {

namespace {

struct Entry {
    // The main menu's enumeration is used because the rows are turned into MainMenu::MenuItem
    // objects, which report that type.
    MainMenu::MenuItemType type;
    const char* textKey;
    const char* iconPath;
};

// Display order. Settings wears the campaign entry's icon of the main menu.
constexpr Entry entries[] = {
    {MainMenu::MenuItemType::Continue, "CONTINUE", "images/Website (64x).png"},
    {MainMenu::MenuItemType::Settings, "SETTINGS", "images/Extras (64x).png"},
    {MainMenu::MenuItemType::Exit, "EXIT", "images/Open (64x).png"},
};

} // namespace

GUIData::GUIData(MainMenu::MenuItem::ClickFunction click)
    : localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()),
      menuButtons(Xaml::MakePtr<Xaml::ObservableCollection<MainMenu::MenuItem>>()) {
    Xaml::Reflection::RegisterType<GUIData>("GUIData", [](Xaml::TypeClassBuilder<GUIData>& builder) {
        builder.AddProperty("localisation", &GUIData::getLocalisation);
        builder.AddProperty("menu_buttons", &GUIData::getMenuButtons);
    });
    // The collection keeps the table's order. Each item copies the click function and adds its own
    // type, so the second row calls it with Settings.
    for (const Entry& entry : entries)
        menuButtons->Add(Xaml::MakePtr<MainMenu::MenuItem>(entry.textKey, entry.iconPath, true, entry.type, click));
}

} // namespace Games::Components::PauseMenu
