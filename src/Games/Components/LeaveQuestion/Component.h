#pragma once

#include "Games/Components/FadingScreen.h"
#include "Games/Components/LeaveQuestion/GUIView.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <memory>

namespace Games::Components::LeaveQuestion {

// Asked before a world with unsaved edits is left: save, leave without
// saving, or stay. It starts hidden and, like the pause menu, takes every
// key while shown; the answers come out as signals for the play mode.
class Component : public FadingScreen {
public:
    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>& getPage() { return *page; }
    void setSaveOffered(bool value);
    bool isSaveOffered() const;

    Util::Signal<bool> saveChosen;
    Util::Signal<bool> leaveChosen;
    Util::Signal<bool> cancelChosen;

private:
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>> page;
};

} // namespace Games::Components::LeaveQuestion
