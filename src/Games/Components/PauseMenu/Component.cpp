/*
 * Loads the pause page, hides it at first and repeats the page's three click signals as its own,
 * so that listeners need not know the page.
 */
#include "Games/Components/PauseMenu/Component.h"

#include "Graphics/GUI/DHNoesis/Manager.h"

namespace Games::Components::PauseMenu {

Component::Component(Util::ObjectRegistry& registry) : manager(registry.get<Graphics::GUI::DHNoesis::Manager>()) {
    page = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>>(manager, "widgets/pause/Page.xaml",
                                                                                registry);
    page->coverWindow();
    attach(*page, page->page, registry);
    hide();
    addChild(page.get());
    registry.add<Component>(this);
    // Without a view there is nothing to pass on, and the component's signals stay silent.
    if (GUIView* view = page->page) {
        continueClicked.proxyFrom(*this, view->continueClicked);
        settingsClicked.proxyFrom(*this, view->settingsClicked);
        exitClicked.proxyFrom(*this, view->exitClicked);
    }
}

Component::~Component() {
    // The connections to the page's signals are given up first, then the page leaves the child
    // list, and only then is it destroyed.
    disconnectAll();
    removeChild(page.get());
    page.reset();
}

} // namespace Games::Components::PauseMenu
