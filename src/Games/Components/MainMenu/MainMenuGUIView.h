#pragma once

#include "Games/Components/MainMenu/MainMenuGUIData.h"
#include "Platform/Xaml/Controls.h"
#include "Util/Signal.h"

namespace Games::Components::MainMenu {

// The main menu page ("Page.MainMenu"): a click on an entry comes out as the
// signal of the entry's type.
class MainMenuGUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(MainMenuGUIView)
public:
    MainMenuGUIView();

    MainMenuGUIData& getData() { return *data; }
    // The signal of a type, or null for continue and values no entry has.
    Util::Signal<bool>* signalFor(MenuItemType type);

    Xaml::Ptr<MainMenuGUIData> data;
    Util::Signal<bool> campaign;
    Util::Signal<bool> sandbox;
    Util::Signal<bool> unused;
    Util::Signal<bool> settings;
    Util::Signal<bool> exit;
    Util::Signal<bool> credits;
};

} // namespace Games::Components::MainMenu
