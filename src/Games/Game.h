#pragma once

#include "Games/Controller.h"
#include "Games/SharedData.h"
#include "Graphics/Window.h"
#include "Platform/Kit/EventSignal.h"
#include "Platform/Kit/Events.h"
#include "Platform/Kit/Window.h"
#include "Util/ObjectRegistry.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Graphics::GUI::DHNoesis {
class Manager;
}

namespace Games {

// The base of every game mode. It gives the mode an object registry in which
// its components find the controller, the mode's game window and the XAML UI
// manager, and a list of kit connections that end with the mode.
//
// A mode removed by a switch never gets onShutdown: its destructor is where it
// releases what it owns.
class Game {
public:
    explicit Game(Controller& controller);
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    virtual void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) = 0;
    virtual void update() {}
    virtual void draw() {}
    virtual void resize() {}
    virtual void onShutdown() {}
    virtual void keyDown(Kit::KeyEvent event) {}
    // The mode has become the first of the runner's list.
    virtual void onActivated() {}
    // The window is being closed: true lets the game end now; false keeps it
    // running, as a mode does that asks the player first and ends the game
    // itself once they agree.
    virtual bool allowsQuit() { return true; }
    // Nothing of the mode moves or changes unless the player does something:
    // its frames may then be drawn seldom. A world in play never is.
    virtual bool atRest() const { return false; }

    // At the runner's cleanup: the mode's own shutdown, then the UI manager's.
    void shutdown();

    Util::ObjectRegistry& getRegistry() { return registry; }
    const std::shared_ptr<Graphics::Window>& getWindow() const { return window; }

    // The XAML UI manager the first mode made, or null.
    static Graphics::GUI::DHNoesis::Manager* uiManager();
    // Ends the UI manager while the GL context it drew with still exists.
    static void releaseUIManager();
    static std::filesystem::path uiFolder();

protected:
    Controller& controller;
    std::shared_ptr<Graphics::Window> window;
    std::vector<Kit::Connection> connections;
    Util::ObjectRegistry registry;
};

} // namespace Games
