#pragma once

#include "Games/Components/MainMenu/MenuItem.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Platform/Xaml/Collection.h"

namespace Games::Components::PauseMenu {

// The pause page's root view model ("GUIData"): the languages and the three
// entries, continue, settings and exit.
class GUIData : public Noesis::Data {
public:
    explicit GUIData(MainMenu::MenuItem::ClickFunction click);

    Graphics::GUI::DHNoesis::LocalisationData* getLocalisation() const { return localisation.GetPtr(); }
    Xaml::ObservableCollection<MainMenu::MenuItem>* getMenuButtons() const { return menuButtons.GetPtr(); }

private:
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    Xaml::Ptr<Xaml::ObservableCollection<MainMenu::MenuItem>> menuButtons;
};

} // namespace Games::Components::PauseMenu
