#pragma once

// The real runner with the real play mode ("default", from the runner's own
// list) over worlds the tests make, and coloured stand-ins for the modes the
// play mode leaves for. Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "Controls/TerrainCamera.h"
#include "Controls/World.h"
#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Games/Components/GameData.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Settings/Component.h"
#include "Games/Default.h"
#include "Display/SceneWorld.h"
#include "Util/Config.h"
#include "Support/WaitUntil.h"

#include <memory>
#include <optional>

namespace DefaultTest {

using namespace MenuTest;
using namespace Games::Components;

constexpr glm::ivec2 playWindow{1024, 640};

// The play mode under an escape handler older than its own, which counts
// the escapes the mode leaves to it.
class UnderOlderEscape : public Games::Default {
public:
    using Default::Default;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<Games::SharedData> data) override {
        window->getInput().escape.connect(older, [this](const bool&) { return ++olderEscapes, true; });
        Default::setup(std::move(appWindow), std::move(data));
    }

    Util::Listener older;
    int olderEscapes = 0;
};

class DefaultHarness : public MenuHarness {
public:
    DefaultHarness() {
        addGame("startup", [](Games::Controller& c) { return std::make_shared<ColourMode>(c, "startup", red); });
        addGame("campaign", [](Games::Controller& c) { return std::make_shared<ColourMode>(c, "campaign", blue); });
        addGame<UnderOlderEscape>("default under an older escape");
    }

    Games::Default& play() { return dynamic_cast<Games::Default&>(*getGames().front().game); }

    template <typename T>
    T& component() {
        return getComponent<T>(play().getComponents());
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            update();
            draw();
        }
    }

    // A key held down through the window for some frames, then let go.
    void holdKey(int code, int heldFrames) {
        Kit::KeyEvent down(getWindow().get(), code, 0, 0, 0), up = down;
        getWindow()->getSignalKeyDown().emitEvent(down);
        frames(heldFrames);
        getWindow()->getSignalKeyUp().emitEvent(up);
    }

    // The left button held down at a pixel for some frames, then let go.
    void holdMouse(glm::ivec2 at, int heldFrames) {
        Kit::Window* kitWindow = getWindow().get();
        Kit::MouseEvent press(kitWindow, Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0), release = press;
        kitWindow->getSignalMouseMove().emitEvent(press);
        kitWindow->getSignalMouseDown().emitEvent(press);
        frames(heldFrames);
        kitWindow->getSignalMouseUp().emitEvent(release);
    }

    // Land rising from west to east with a pond in a bowl, at the game's own
    // cell size and with every real store, made in the window's context.
    static std::shared_ptr<Simulation::Worlds::World> makeWorld(glm::ivec2 cells) {
        return SceneSupport::makeSceneWorld(Util::Config::instance(), cells);
    }

    // Switches to the mode with the world in its game data, as the sandbox
    // and the load screen do; the world handed over is watched, not kept.
    std::weak_ptr<Simulation::Worlds::World>
    enter(const std::string& mode = "default", glm::ivec2 cells = {64, 64},
          std::optional<Simulation::Worlds::Serialisation::ScenarioDescription> scenario = {},
          std::optional<Controls::TerrainCameraSettings> settings = {}) {
        auto data = std::make_shared<GameData>();
        data->scenario = std::move(scenario);
        data->settings = settings;
        auto world = makeWorld(cells);
        std::weak_ptr<Simulation::Worlds::World> watched = world;
        data->world = std::move(world);
        request(requestSwitch, {std::move(data), mode, Util::Time()});
        update();
        return watched;
    }
};

// Land close to the eye holds the world, but the view knows what is close only
// once it has walked the land with its heights: before they come back from the
// graphics thread nothing counts as close, and a loop that draws back "while
// close up" would end before it began (on a loaded machine, for many frames).
template <typename Frame>
void untilTheViewHasTheLand(Games::Default& game, Frame&& frame) {
    const auto& heights = game.getRegistry().get<Display::HeightCache>();
    framesUntil([&] { return heights.version() > 0; }, frame);
    // The next frame's walk takes those heights.
    frame();
    frame();
}

[[noreturn]] inline void playDefault(std::function<void(DefaultHarness&)> scenario) {
    Harness::scenario = [scenario](Harness& base) { scenario(static_cast<DefaultHarness&>(base)); };
    runGame<DefaultHarness>(playWindow);
}

} // namespace DefaultTest
