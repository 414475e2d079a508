#pragma once

#include "Games/Components/Campaign/GUIView.h"
#include "Games/Components/FadingScreen.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <memory>

namespace Graphics::GUI::DHNoesis {
class Manager;
}

namespace Games::Components::Campaign {

// The mission screen of the campaign mode: shown from the start, hidden
// after a 200 ms fade. Starting a mission and going back are the mode's,
// through the two signals.
class Component : public FadingScreen {
public:
    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>& getPage() { return *page; }
    // Null when the page did not load.
    GUIData* getData() const { return page->page ? &page->page->getData() : nullptr; }

    Util::Signal<bool> back;
    Util::Signal<bool> startMission;

private:
    Graphics::GUI::DHNoesis::Manager& manager;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>> page;
};

} // namespace Games::Components::Campaign
