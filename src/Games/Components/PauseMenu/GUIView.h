#pragma once

#include "Games/Components/PauseMenu/GUIData.h"
#include "Platform/Xaml/Controls.h"
#include "Util/Signal.h"

namespace Games::Components::PauseMenu {

// The pause page ("Page.Pause"): a click on an entry comes out as the signal
// of the entry's type; pointer input on the page stays on it.
class GUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(GUIView)
public:
    GUIView();

    GUIData& getData() { return *data; }
    // The signal of an entry's type, or null for types the page has no entry for.
    Util::Signal<bool>* signalFor(MainMenu::MenuItemType type);

    Xaml::Ptr<GUIData> data;
    Util::Signal<bool> continueClicked;
    Util::Signal<bool> settingsClicked;
    Util::Signal<bool> exitClicked;
};

} // namespace Games::Components::PauseMenu
