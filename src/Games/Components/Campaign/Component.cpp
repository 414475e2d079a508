/*
 * Lays the campaign page over the window, registers the component and relays the page's two button
 * signals. The destructor drops the connections before it frees the page.
 */
#include "Games/Components/Campaign/Component.h"

#include "Graphics/GUI/DHNoesis/Manager.h"

namespace Games::Components::Campaign {

Component::Component(Util::ObjectRegistry& registry) : manager(registry.get<Graphics::GUI::DHNoesis::Manager>()) {
    page = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>>(manager, "widgets/campaign/Page.xaml",
                                                                                registry);
    page->coverWindow();
    attach(*page, page->page, registry);
    show();
    addChild(page.get());
    registry.add<Component>(this);
    // A page that did not load is null here, and the two signals are then left unconnected.
    if (GUIView* view = page->page) {
        startMission.proxyFrom(*this, view->startMission);
        back.proxyFrom(*this, view->back);
    }
}

Component::~Component() {
    disconnectAll();
    removeChild(page.get());
    page.reset();
}

} // namespace Games::Components::Campaign
