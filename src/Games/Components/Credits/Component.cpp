/*
 * Shows and hides the credits page, an interface kept as a child so that the tree draws it.
 * setVisible only picks show or hide, and both change the page through setPageVisibility before
 * setting the component's own flag. The page's back button is passed on as closed.
 */
#include "Games/Components/Credits/Component.h"

#include "Games/Components/Settings/RootState.h"
#include "Graphics/GUI/DHNoesis/Manager.h"

namespace Games::Components::Credits {

Component::Component(Util::ObjectRegistry& registry)
    : manager(registry.get<Graphics::GUI::DHNoesis::Manager>()) {
    page = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>>(manager, "widgets/credits/Page.xaml",
                                                                                registry);
    page->coverWindow();
    page->visible = false;
    addChild(page.get());
    registry.add<Component>(this);
    if (page->page)
        closed.proxyFrom(*this, page->page->backClicked);
}

Component::~Component() {
    // Unlinked while still alive, so the tree never holds a pointer to a destroyed child.
    removeChild(page.get());
    page.reset();
}

// The page scrolls in the interface's tree update too: two steps a frame.
void Component::update(const Simulation::Data::TimeElapsed& time) { page->updateTree(time); }

void Component::setVisible(bool value) {
    if (value)
        show();
    else
        hide();
}

void Component::setPageVisibility(bool shown) {
    Settings::setRootState(page->page, shown);
    page->visible = shown;
    if (page->page)
        page->page->SetVisibility(shown ? Xaml::Visibility::Visible : Xaml::Visibility::Collapsed);
}

void Component::show() {
    setPageVisibility(true);
    if (page->page)
        page->page->reset();
    // The base version is named in full, as the virtual one would call show again without end.
    Games::Components::Component::setVisible(true);
}

void Component::hide() {
    setPageVisibility(false);
    Games::Components::Component::setVisible(false);
}

} // namespace Games::Components::Credits
