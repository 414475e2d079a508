#pragma once

#include "Controls/EditSidebar.h"
#include "Games/Components/Component.h"
#include "Games/Components/GameUI/GameGUIView.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Util/ObjectRegistry.h"

#include <memory>

namespace Graphics::GUI::DHNoesis {
class Manager;
}

namespace Games::Components::GameUI {

// The in-game HUD: one page over the world, drawn and given input while the
// component is visible, updated every frame either way (hover box and
// floating texts keep their clocks).
class Component : public Games::Components::Component, public Controls::EditSidebar, public Util::Listener {
public:
    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    void setVisible(bool value) override;
    // The HUD stays drawn under the pause menu and the settings screen but
    // leaves their clicks and keys to them.
    void setTakesInput(bool value) { screen->takesInput = value; }

    Graphics::GUI::DHNoesis::InterfaceTemplate<GameGUIView>& getInterface() { return *screen; }
    // Null when the page did not load.
    GameGUIView* getView() const { return screen->page; }
    Sidebar* sidebar() const { return screen->page ? screen->page->getData().getSidebar() : nullptr; }
    Signals editSignals() override;

private:
    Graphics::GUI::DHNoesis::Manager& manager;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<GameGUIView>> screen;
};

} // namespace Games::Components::GameUI
