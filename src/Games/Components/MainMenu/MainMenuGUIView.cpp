/*
 * Turns a click on a menu entry into one of the page's signals: the view model's callback receives
 * the entry's type, signalFor finds the signal, and a type without one is dropped.
 */
#include "Games/Components/MainMenu/MainMenuGUIView.h"

namespace Games::Components::MainMenu {

XAML_IMPLEMENT_TYPE(MainMenuGUIView, "Page.MainMenu", &Xaml::Page::StaticGetClassType())

MainMenuGUIView::MainMenuGUIView() {
    // The callback keeps a plain pointer to this view, so no entry may be clicked once the view is
    // gone.
    data = Xaml::MakePtr<MainMenuGUIData>([this](MenuItemType type) {
        if (auto* signal = signalFor(type))
            signal->emit(true);
    });
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            SetDataContext(data.GetPtr());
    });
}

Util::Signal<bool>* MainMenuGUIView::signalFor(MenuItemType type) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a type added later.
    switch (type) {
    case MenuItemType::Campaign: return &campaign;
    case MenuItemType::Sandbox: return &sandbox;
    case MenuItemType::Unused: return &unused;
    case MenuItemType::Settings: return &settings;
    case MenuItemType::Exit: return &exit;
    case MenuItemType::Credits: return &credits;
    case MenuItemType::Continue: break;
    }
    return nullptr;
}

} // namespace Games::Components::MainMenu
