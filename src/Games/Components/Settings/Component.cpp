#include "Games/Components/Settings/Component.h"

#include "Games/Components/Settings/RootState.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/Window.h"

namespace Games::Components::Settings {

Component::Component(Util::ObjectRegistry& registry) : manager(registry.get<Graphics::GUI::DHNoesis::Manager>()) {
    page = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>>(manager, "widgets/settings/Page.xaml",
                                                                                registry);
    page->relativeSize = {1, 1};
    page->absoluteSize = {0, 0};
    page->visible = false;
    addChild(page.get());
    registry.add<Component>(this);
    if (page->page)
        closed.proxyFrom(*this, page->page->backClicked);
    registry.get<Graphics::Window>().getInput().keyDown.connect(
        *this, [this](const Util::Input::Combination& keys) { return onKeyDown(keys); });
}

Component::~Component() {
    removeChild(page.get());
    page.reset();
}

void Component::setPageShown(bool shown) {
    setRootState(page->page, shown);
    page->visible = shown;
    if (page->page)
        page->page->SetVisibility(shown ? Xaml::Visibility::Visible : Xaml::Visibility::Collapsed);
    pendingHide.reset();
    Games::Components::Component::setVisible(shown);
}

void Component::show() { setPageShown(true); }

void Component::hide() { setPageShown(false); }

void Component::setVisible(bool value) {
    if (value) {
        show();
        return;
    }
    // The page fades out and keeps taking input until the time is up.
    setRootState(page->page, false);
    pendingHide = Util::Time::fromMilliseconds(fadeMilliseconds);
}

void Component::update(const Simulation::Data::TimeElapsed& time) {
    if (!pendingHide)
        return;
    pendingHide->milliseconds -= time.frame.milliseconds;
    if (pendingHide->milliseconds < 0)
        hide();
}

} // namespace Games::Components::Settings
