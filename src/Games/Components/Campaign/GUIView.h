#pragma once

#include "Games/Components/Campaign/GUIData.h"
#include "Platform/Xaml/Controls.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

namespace Games::Components::Campaign {

// The mission screen's page ("Page.Campaign"): the campaign's missions from
// the campaign data the mode's registry holds (else the game's own), a start
// and a back button passed on as signals. Pointer input stays on the page.
class GUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(GUIView)
public:
    GUIView();

    GUIData& getData() { return *data; }

    Util::Signal<bool> startMission;
    Util::Signal<bool> back;

private:
    void connectButton(const char* name, Util::Signal<bool>& signal);

    Util::ObjectRegistry& registry;
    Xaml::Ptr<GUIData> data;
};

} // namespace Games::Components::Campaign
