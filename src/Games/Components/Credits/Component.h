#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Credits/GUIView.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <memory>

namespace Games::Components::Credits {

// The credits screen: its page drawn over the window while shown, the list
// starting again from the bottom at every show.
class Component : public Games::Components::Component, public Util::Listener {
public:
    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    void setVisible(bool value) override;
    void update(const Simulation::Data::TimeElapsed& time) override;
    void show();
    void hide();

    Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>& getPage() { return *page; }

    // The page's back button.
    Util::Signal<bool> closed;

private:
    void setPageVisibility(bool shown);

    Graphics::GUI::DHNoesis::Manager& manager;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>> page;
};

} // namespace Games::Components::Credits
