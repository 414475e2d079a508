#pragma once

#include "Games/Components/FileNotice.h"
#include "Games/Components/MainMenu/MenuItem.h"
#include "Games/Components/MainMenu/NewsItem.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Platform/Xaml/Collection.h"

namespace Games::Components::MainMenu {

// The main menu page's root view model: the news entry, the languages, the
// five menu entries in display order, and what became of the player's
// settings file when it could not be used as it was.
class MainMenuGUIData : public Noesis::Data {
public:
    explicit MainMenuGUIData(MenuItem::ClickFunction click);

    NewsItem* getNewsItem() const { return newsItem.GetPtr(); }
    Graphics::GUI::DHNoesis::LocalisationData* getLocalisation() const { return localisation.GetPtr(); }
    Xaml::ObservableCollection<MenuItem>* getMenuItems() const { return menuItems.GetPtr(); }
    FileNotice* getFileNotice() const { return fileNotice.GetPtr(); }

private:
    Xaml::Ptr<NewsItem> newsItem;
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    Xaml::Ptr<Xaml::ObservableCollection<MenuItem>> menuItems;
    Xaml::Ptr<FileNotice> fileNotice;
};

} // namespace Games::Components::MainMenu
