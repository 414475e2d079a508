/*
 * Turns a click on a pause entry into the signal for the entry's type, and makes the view model
 * the page's data context once the page itself is initialised.
 */
#include "Games/Components/PauseMenu/GUIView.h"

#include "Games/Components/GameUI/ViewFunctions.h"

namespace Games::Components::PauseMenu {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Pause", &Xaml::Page::StaticGetClassType())

GUIView::GUIView() {
    data = Xaml::MakePtr<GUIData>([this](MainMenu::MenuItemType type) {
        if (auto* signal = signalFor(type))
            signal->emit(true);
    });
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            SetDataContext(data.GetPtr());
    });
    GameUI::consumeMouseEvents(this);
}

Util::Signal<bool>* GUIView::signalFor(MainMenu::MenuItemType type) {
    switch (type) {
    case MainMenu::MenuItemType::Continue: return &continueClicked;
    case MainMenu::MenuItemType::Settings: return &settingsClicked;
    case MainMenu::MenuItemType::Exit: return &exitClicked;
    // The enumeration is shared with the main menu, so types such as Campaign or Credits end here,
    // and the null makes the click callback do nothing.
    default: return nullptr;
    }
}

} // namespace Games::Components::PauseMenu
