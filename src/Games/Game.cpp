/*
 * Builds what every game mode shares and fills each mode's registry. The first mode constructed
 * also creates the XAML manager and the ImGui context, which later modes reuse; each mode gets its
 * own game window. The application must exist before any mode is constructed.
 */
#include "Games/Game.h"

#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/Fonts/Manager.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Platform/Kit/App.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Performance/Timer.h"

namespace Games {

namespace {

std::unique_ptr<Graphics::GUI::DHNoesis::Manager>& uiManagerSlot() {
    static std::unique_ptr<Graphics::GUI::DHNoesis::Manager> manager;
    return manager;
}

// Never set back, so once the UI manager is released a later mode makes no new one and its
// registry goes without that entry.
bool firstModeBuilt = false;

} // namespace

Graphics::GUI::DHNoesis::Manager* Game::uiManager() { return uiManagerSlot().get(); }

void Game::releaseUIManager() { uiManagerSlot().reset(); }

std::filesystem::path Game::uiFolder() { return Util::Config::guiPath(); }

Game::Game(Controller& controller) : controller(controller) {
    auto* app = Kit::App::get();
    DH_REQUIRE(app != nullptr, "a game mode needs the application's window");
    const Kit::WindowRef& appWindow = app->getWindow();
    if (!firstModeBuilt) {
        firstModeBuilt = true;
        uiManagerSlot() = std::make_unique<Graphics::GUI::DHNoesis::Manager>(*appWindow, uiFolder());
        Util::Performance::clearThreadRecords();
        // After the XAML manager and before the game window: all three connect
        // to the same input signals, and the first to take an event keeps it.
        ImGui::Options options;
        options.fonts(Graphics::GUI::Fonts::Manager::instance().fontList());
        ImGui::Context::instance().initialize(options);
    }
    if (auto* manager = uiManager())
        registry.add<Graphics::GUI::DHNoesis::Manager>(manager);
    window = std::make_shared<Graphics::Window>(appWindow);
    // The registry is given a bare pointer; the mode's shared pointer is what keeps the window
    // alive.
    registry.add<Graphics::Window>(window.get());
    registry.add<Controller>(&controller);
}

Game::~Game() {
    for (auto& connection : connections)
        connection.disconnect();
}

void Game::shutdown() {
    onShutdown();
    if (auto* manager = uiManager())
        manager->shutdown();
}

} // namespace Games
