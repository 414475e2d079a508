#pragma once

#include "Games/Components/FadingScreen.h"
#include "Games/Components/PauseMenu/GUIView.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <memory>

namespace Graphics::GUI::DHNoesis {
class Manager;
}

namespace Games::Components::PauseMenu {

// The pause menu over the game: continue, settings and exit, passed on as
// signals for the play mode to act on. It starts hidden, shows at once and
// fades out, and takes every key while shown.
class Component : public FadingScreen {
public:
    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>& getPage() { return *page; }

    Util::Signal<bool> continueClicked;
    Util::Signal<bool> settingsClicked;
    Util::Signal<bool> exitClicked;

private:
    Graphics::GUI::DHNoesis::Manager& manager;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>> page;
};

} // namespace Games::Components::PauseMenu
