/*
 * Loads the question page, keeps it hidden until it is asked for, and passes the three answers on
 * from the page's view model to the component's own signals, so that listeners connect here and
 * not to the page.
 */
#include "Games/Components/LeaveQuestion/Component.h"

#include "Graphics/GUI/DHNoesis/Manager.h"

namespace Games::Components::LeaveQuestion {

Component::Component(Util::ObjectRegistry& registry) {
    page = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>>(
        registry.get<Graphics::GUI::DHNoesis::Manager>(), "widgets/leave/Page.xaml", registry);
    page->coverWindow();
    attach(*page, page->page, registry);
    hide();
    addChild(page.get());
    registry.add<Component>(this);
    // The page pointer can be null; the answers are then left unwired and isSaveOffered reports
    // false.
    if (GUIView* view = page->page) {
        saveChosen.proxyFrom(*this, view->getData().saveChosen);
        leaveChosen.proxyFrom(*this, view->getData().leaveChosen);
        cancelChosen.proxyFrom(*this, view->getData().cancelChosen);
    }
}

void Component::setSaveOffered(bool value) {
    if (GUIView* view = page->page)
        view->getData().setSaveOffered(value);
}

bool Component::isSaveOffered() const { return page->page && page->page->getData().getSaveOffered(); }

Component::~Component() {
    disconnectAll();
    // addChild was given a raw pointer, so the page leaves the child list before reset destroys
    // it.
    removeChild(page.get());
    page.reset();
}

} // namespace Games::Components::LeaveQuestion
