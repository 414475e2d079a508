#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Settings/GUIView.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Util/Input/Combination.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"
#include "Util/Time.h"

#include <memory>
#include <optional>

namespace Games::Components::Settings {

// The settings screen over the menu or the game. Shown at once; hidden at
// once or after a 200 ms fade. While visible it takes every key, so the
// game's shortcuts stay silent under it.
class Component : public Games::Components::Component, public Util::Listener {
public:
    static constexpr double fadeMilliseconds = 200.0;

    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    void setVisible(bool value) override;
    void update(const Simulation::Data::TimeElapsed& time) override;
    void show();
    void hide();
    bool onKeyDown(const Util::Input::Combination&) { return isVisible(); }

    Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>& getPage() { return *page; }
    bool hidePending() const { return pendingHide.has_value(); }

    // The page's Back button.
    Util::Signal<bool> closed;

private:
    void setPageShown(bool shown);

    Graphics::GUI::DHNoesis::Manager& manager;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>> page;
    // What is left of the fade before the page collapses.
    std::optional<Util::Time> pendingHide;
};

} // namespace Games::Components::Settings
