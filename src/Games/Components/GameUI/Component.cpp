/*
 * Loads the HUD page, attaches it as a child of this component and publishes the component in the
 * registry. Visibility is passed on to the page, and the sidebar's signals are handed out by
 * address.
 */
#include "Games/Components/GameUI/Component.h"

#include "Games/Components/GameUI/SidebarToggleButton.h"
#include "Graphics/GUI/DHNoesis/Manager.h"

namespace Games::Components::GameUI {

Component::Component(Util::ObjectRegistry& registry) : manager(registry.get<Graphics::GUI::DHNoesis::Manager>()) {
    // The sidebar's item template names its opening button by this class.
    SidebarToggleButton::registerClass();
    screen = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<GameGUIView>>(manager, "GameScreen.xaml",
                                                                                        registry);
    screen->coverWindow();
    screen->visible = true;
    addChild(screen.get());
    registry.add<Component>(this);
}

// The child was added as a raw pointer, so it is detached before the page is destroyed.
Component::~Component() {
    removeChild(screen.get());
    screen.reset();
}

void Component::setVisible(bool value) {
    Games::Components::Component::setVisible(value);
    screen->visible = value;
}

// Gives no signals without a sidebar; the addresses otherwise point into it and must not outlive
// it.
Controls::EditSidebar::Signals Component::editSignals() {
    Sidebar* tools = sidebar();
    if (!tools)
        return {};
    return {&tools->editSelected,           &tools->editStopped,          &tools->renderGroupSelected,
            &tools->rainfallPresetSelected, &tools->rainfallSeasonsChanged, &tools->rainfallOptionsChanged};
}

} // namespace Games::Components::GameUI
