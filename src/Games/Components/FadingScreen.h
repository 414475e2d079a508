#pragma once

#include "Games/Components/Component.h"
#include "Util/Input/Combination.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"
#include "Util/Time.h"

#include <optional>

namespace Xaml {
class FrameworkElement;
}

namespace Graphics::GUI::DHNoesis {
class ViewInterface;
}

namespace Games::Components {

// A screen that shows at once and fades out: hiding moves the page's
// "RootGrid" to "Disabled" and collapses the page 200 ms later, showing again
// within that time cancels the collapse. While visible (fading included) it
// takes every key, so the game's shortcuts stay silent under it.
class FadingScreen : public Component, public Util::Listener {
public:
    static constexpr double fadeMilliseconds = 200.0;

    void setVisible(bool value) override;
    void update(const Simulation::Data::TimeElapsed& time) override;
    // At once, without the fade.
    void show();
    void hide();
    bool onKeyDown(const Util::Input::Combination&) { return isVisible(); }
    bool hidePending() const { return pendingHide.has_value(); }

protected:
    // The page, once made (its root may be null when it did not load); from
    // then on the screen takes the window's keys while visible.
    void attach(Graphics::GUI::DHNoesis::ViewInterface& screen, Xaml::FrameworkElement* root,
                Util::ObjectRegistry& registry);

private:
    void setPageShown(bool shown);

    Graphics::GUI::DHNoesis::ViewInterface* screen = nullptr;
    Xaml::FrameworkElement* root = nullptr;
    // What is left of the fade before the page collapses.
    std::optional<Util::Time> pendingHide;
};

} // namespace Games::Components
