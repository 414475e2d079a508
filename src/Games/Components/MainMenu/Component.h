#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Credits/Component.h"
#include "Games/Components/Settings/Component.h"
#include "Games/Components/MainMenu/MainMenuGUIView.h"
#include "Games/Controller.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <memory>

namespace Graphics::GUI::DHNoesis {
class Manager;
}

namespace Games::Components::MainMenu {

// The start-up screen: the menu page, with the settings and credits screens
// opened over it. While one of them is open the menu page is hidden and
// Escape closes it.
class Component : public Games::Components::Component, public Util::Listener {
public:
    Component(Controller& controller, Graphics::GUI::DHNoesis::Manager& manager, Util::ObjectRegistry& registry);
    ~Component() override;

    void sandboxClicked(const bool&);
    void campaignClicked(const bool&);
    void settingsClicked(const bool&);
    void settingsClosed(const bool&);
    void creditsClicked(const bool&);
    void creditsClosed(const bool&);

    Graphics::GUI::DHNoesis::InterfaceTemplate<MainMenuGUIView>& getPage() { return *page; }
    // Whether a child screen's Escape handler is connected.
    bool hasEscapeConnection() const { return escapeConnection != nullptr; }
    Settings::Component* getSettings() const { return settings.get(); }
    Credits::Component* getCredits() const { return credits.get(); }

private:
    void switchTo(const char* mode);
    // Connects an Escape handler that runs close, replacing the one kept before.
    void connectEscape(void (Component::*close)(const bool&));

    Util::ObjectRegistry& registry;
    Controller& controller;
    Graphics::GUI::DHNoesis::Manager& manager;
    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<MainMenuGUIView>> page;
    std::unique_ptr<Settings::Component> settings;
    std::unique_ptr<Credits::Component> credits;
    // Exists only while a child screen is open; dropping it disconnects the handler.
    std::unique_ptr<Util::Listener> escapeConnection;
};

} // namespace Games::Components::MainMenu
