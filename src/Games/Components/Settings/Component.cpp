/*
 * Builds the settings page, hides it until it is wanted, adds it as a child and registers the
 * screen. The page's Back signal is passed on as closed.
 */
#include "Games/Components/Settings/Component.h"

#include "Graphics/GUI/DHNoesis/Manager.h"

namespace Games::Components::Settings {

Component::Component(Util::ObjectRegistry& registry) : manager(registry.get<Graphics::GUI::DHNoesis::Manager>()) {
    page = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>>(manager, "widgets/settings/Page.xaml",
                                                                                registry);
    page->coverWindow();
    page->visible = false;
    addChild(page.get());
    registry.add<Component>(this);
    // Without a view there is no Back signal to forward.
    if (page->page)
        closed.proxyFrom(*this, page->page->backClicked);
    attach(*page, page->page, registry);
}

Component::~Component() {
    // Taken out before it is destroyed, so the parent is not left with a dangling pointer.
    removeChild(page.get());
    page.reset();
}

} // namespace Games::Components::Settings
