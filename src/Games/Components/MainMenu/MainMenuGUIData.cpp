/*
 * Builds the main menu's view model: the news item, one menu item for each table row, the
 * localisation data and a notice made from what the configuration has to report. The menu items
 * share one click function and tell themselves apart by the type they pass to it. The news item's
 * button runs openCommunityInvite, and the text that returns is what the player is shown.
 */
#include "Games/Components/MainMenu/MainMenuGUIData.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Util/Config.h"
#include "Util/OS.h"

namespace Games::Components::MainMenu {

namespace {

struct MenuEntry {
    // Handed back through the click function, so it decides what a click on the row does.
    MenuItemType type;
    const char* textKey;
    const char* iconPath;
};

// Display order.
constexpr MenuEntry menuEntries[] = {
    {MenuItemType::Sandbox, "SANDBOX", "images/Website (64x).png"},
    {MenuItemType::Campaign, "CAMPAIGN", "images/Story Mode (128x).png"},
    {MenuItemType::Settings, "SETTINGS", "images/Extras (64x).png"},
    {MenuItemType::Credits, "CREDITS", "images/general_icon.png"},
    {MenuItemType::Exit, "EXIT", "images/Close Circle (64x).png"},
};

// Without a browser to open, the player is given the address to type in.
std::string openCommunityInvite() {
    auto& localisation = Graphics::GUI::DHNoesis::Localisation::instance();
    const std::string address = Util::Config::instance().getString("community_invite_url").value_or("");
    // Only an address that communityInviteTarget accepts goes on to shellOpen; otherwise the
    // player gets the translated news_invite_missing text.
    const auto target = communityInviteTarget(address);
    if (!target)
        return localisation.translate("news_invite_missing");
    if (Util::OS::shellOpen(*target))
        return "";
    // Put in by hand: a dictionary's stray brace must not fail the click.
    std::string text = localisation.translate("news_open_in_browser");
    // The first pair of braces, two characters long, gives way to the address. With T as the
    // address, "Open {} now" becomes "Open T now", while a translation without the braces, such as
    // "Open", becomes "Open T", so the address is shown either way.
    const auto slot = text.find("{}");
    return slot == std::string::npos ? text + " " + *target : text.replace(slot, 2, *target);
}

} // namespace

MainMenuGUIData::MainMenuGUIData(MenuItem::ClickFunction click)
    : newsItem(Xaml::MakePtr<NewsItem>("CONNECT_WITH_DISCORD", "discord_news_description", "JOIN_NOW",
                                       Xaml::MakePtr<Xaml::BitmapImage>("images/discord.png"), &openCommunityInvite)),
      localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()),
      menuItems(Xaml::MakePtr<Xaml::ObservableCollection<MenuItem>>()),
      fileNotice(Xaml::MakePtr<FileNotice>(Util::Config::instance().takeNotices())) {
    Xaml::Reflection::RegisterType<MainMenuGUIData>(
        "MainMenuGUIData", [](Xaml::TypeClassBuilder<MainMenuGUIData>& builder) {
            builder.AddProperty("news_item", &MainMenuGUIData::getNewsItem);
            builder.AddProperty("localisation", &MainMenuGUIData::getLocalisation);
            builder.AddProperty("menu_items", &MainMenuGUIData::getMenuItems);
            builder.AddProperty("file_notice", &MainMenuGUIData::getFileNotice);
        });
    // Items are added in table order, which is therefore the order of the collection, and each
    // keeps its own copy of the click function.
    for (const MenuEntry& entry : menuEntries)
        menuItems->Add(Xaml::MakePtr<MenuItem>(entry.textKey, entry.iconPath, true, entry.type, click));
}

} // namespace Games::Components::MainMenu
