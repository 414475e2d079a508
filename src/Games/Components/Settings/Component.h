#pragma once

#include "Games/Components/FadingScreen.h"
#include "Games/Components/Settings/GUIView.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <memory>

namespace Games::Components::Settings {

// The settings screen over the menu or the game. Shown at once; hidden at
// once or after a 200 ms fade. While visible it takes every key, so the
// game's shortcuts stay silent under it.
class Component : public FadingScreen {
public:
    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>& getPage() { return *page; }

    // The page's Back button.
    Util::Signal<bool> closed;

private:
    Graphics::GUI::DHNoesis::Manager& manager;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>> page;
};

} // namespace Games::Components::Settings
