/*
 * Shows a page at once but hides it in two stages. setVisible(false) changes the root state and
 * starts a countdown; update runs it down and then calls hide. Both show and hide end in
 * setPageShown, which changes the page and the component's flag together.
 */
#include "Games/Components/FadingScreen.h"

#include "Games/Components/Settings/RootState.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Graphics/Window.h"
#include "Platform/Xaml/FrameworkElement.h"

namespace Games::Components {

void FadingScreen::attach(Graphics::GUI::DHNoesis::ViewInterface& page, Xaml::FrameworkElement* pageRoot,
                          Util::ObjectRegistry& registry) {
    screen = &page;
    root = pageRoot;
    registry.get<Graphics::Window>().getInput().keyDown.connect(
        *this, [this](const Util::Input::Combination& keys) { return onKeyDown(keys); });
}

void FadingScreen::setPageShown(bool shown) {
    Settings::setRootState(root, shown);
    if (screen)
        screen->visible = shown;
    if (root)
        root->SetVisibility(shown ? Xaml::Visibility::Visible : Xaml::Visibility::Collapsed);
    // A show must not be undone by an old countdown, and a finished one must not fire again.
    pendingHide.reset();
    Component::setVisible(shown);
}

void FadingScreen::show() {
    // Drawn above the pages made before it, it takes the clicks first too.
    if (screen && screen->manager)
        screen->manager->offerFirst(*screen);
    setPageShown(true);
}

void FadingScreen::hide() { setPageShown(false); }

void FadingScreen::setVisible(bool value) {
    if (value) {
        show();
        return;
    }
    // The page fades out and keeps taking input until the time is up.
    Settings::setRootState(root, false);
    // Hiding again during the fade starts the time over.
    pendingHide = Util::Time::fromMilliseconds(fadeMilliseconds);
}

void FadingScreen::update(const Simulation::Data::TimeElapsed& time) {
    if (!pendingHide)
        return;
    pendingHide->milliseconds -= time.frame.milliseconds;
    // Zero itself still waits: with frames of 50 ms the fourth reaches 0 and the fifth hides the
    // page.
    if (pendingHide->milliseconds < 0)
        hide();
}

} // namespace Games::Components
