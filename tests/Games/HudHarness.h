#pragma once

// The HUD, the settings screen and the pause menu in a test-only play mode
// that switches its UI modes as the main play mode does (hidden; playing:
// the HUD; paused: the HUD and the pause menu; settings: the HUD and the
// settings screen), over a scene of one colour. Frame time is driven by the
// test. Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/SidebarToggleButton.h"
#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Settings/Component.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Simulation/Worlds/World.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace HudTest {

using namespace MenuTest;
using namespace Games::Components;

constexpr glm::ivec2 hudWindow{1280, 720};
// The world behind the HUD.
inline const glm::vec3 sceneColour{0.18f, 0.52f, 0.46f};

class PlayMode : public Games::Game, public Util::Listener {
public:
    // A game key that a shortcut of the game would take (the pause menu sits above it).
    static constexpr int gameKey = 'p';
    static inline double frameSeconds = 1.0 / 60.0;

    explicit PlayMode(Games::Controller& controller) : Game(controller) {}
    ~PlayMode() override {
        escape.reset();
        pause.reset();
        settings.reset();
        hud.reset();
        world.reset();
    }

    void setup(Kit::WindowRef, std::shared_ptr<Games::SharedData>) override {
        // A world without stores: the toolbar and the panels write its
        // calendar, stepping, climate and rainfall sections.
        world = std::make_unique<Simulation::Worlds::World>();
        registry.add(world.get());
        hud = std::make_unique<GameUI::Component>(registry);
        hud->setVisible(false);
        // A shortcut of the game, on the key stack before the screens above it.
        window->getInput().keyDown.connect(*this, [this](const Util::Input::Combination& keys) {
            if (keys != Util::Input::Combination{gameKey})
                return false;
            ++gameKeyPresses;
            return true;
        });
        settings = std::make_unique<Settings::Component>(registry);
        settings->hide();
        settings->closed.connect(*this, [this](const bool&) { setMode(2); });
        pause = std::make_unique<PauseMenu::Component>(registry);
        pause->continueClicked.connect(*this, [this](const bool&) { setMode(1); });
        pause->settingsClicked.connect(*this, [this](const bool&) { setMode(3); });
        pause->exitClicked.connect(*this, [this](const bool&) { ++exits; });
        escape = std::make_unique<Util::Listener>();
        window->getInput().escape.connect(*escape, [this](const bool&) { return onEscape(); });
        setMode(1);
    }

    void setMode(int value) {
        mode = value;
        hud->setVisible(value != 0);
        pause->setVisible(value == 2);
        settings->setVisible(value == 3);
    }

    bool onEscape() {
        if (mode == 0)
            return false;
        setMode(mode == 1 ? 2 : 1);
        return true;
    }

    Simulation::Data::TimeElapsed frameTime() const {
        auto time = Simulation::Data::TimeElapsed::fixedFrame();
        time.frame = Util::Time::fromSeconds(frameSeconds);
        return time;
    }

    void update() override {
        const auto time = frameTime();
        for (Games::Updatable* screen : screens())
            screen->updateTree(time);
    }

    void draw() override {
        glClearColor(sceneColour.r, sceneColour.g, sceneColour.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const auto time = frameTime();
        for (Games::Updatable* screen : screens())
            screen->drawTree(window->getAppWindow()->getSize(), time);
    }

    std::vector<Games::Updatable*> screens() const { return {hud.get(), settings.get(), pause.get()}; }

    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<GameUI::Component> hud;
    std::unique_ptr<Settings::Component> settings;
    std::unique_ptr<PauseMenu::Component> pause;
    std::unique_ptr<Util::Listener> escape;
    int mode = 0;
    int gameKeyPresses = 0;
    int exits = 0;
};

class HudHarness : public MenuHarness {
public:
    HudHarness() { addGame<PlayMode>("startup"); }

    PlayMode& play() { return dynamic_cast<PlayMode&>(*getGames().front().game); }
    GameUI::GameGUIView& view() { return *play().hud->getView(); }
    GameUI::Sidebar& sidebar() { return *play().hud->sidebar(); }

    // Frames with the given frame time each (layout follows the next draw).
    void frames(int count, double seconds = 1.0 / 60.0) {
        PlayMode::frameSeconds = seconds;
        for (int i = 0; i < count; ++i) {
            update();
            draw();
        }
        PlayMode::frameSeconds = 1.0 / 60.0;
    }

    // The button the page shows for a sidebar item, or null while it is not laid out.
    GameUI::SidebarToggleButton* buttonOf(GameUI::SidebarButton id) {
        GameUI::SidebarItem* item = sidebar().findItem(id);
        return item ? find(&view(), item) : nullptr;
    }

    glm::ivec2 centreOfItem(GameUI::SidebarButton id) {
        auto* button = buttonOf(id);
        return button && button->GetIsVisible() ? centreOf(button) : glm::ivec2{-1, -1};
    }

    void moveMouse(glm::ivec2 at) {
        Kit::Window* window = getWindow().get();
        Kit::MouseEvent move(window, Kit::MouseEvent::NONE, at, 0, 0, 0);
        window->getSignalMouseMove().emitEvent(move);
    }

    // A click on an item through the window, then frames for the page to follow.
    bool clickItem(GameUI::SidebarButton id) {
        const glm::ivec2 at = centreOfItem(id);
        if (at.x < 0)
            return false;
        click(at);
        frames(2);
        return true;
    }

    void key(int code) {
        Kit::KeyEvent down(getWindow().get(), code, 0, 0, 0), up = down;
        getWindow()->getSignalKeyDown().emitEvent(down);
        getWindow()->getSignalKeyUp().emitEvent(up);
    }

    Util::Input::Manager& input() { return play().getRegistry().get<Graphics::Window>().getInput(); }

private:
    GameUI::SidebarToggleButton* find(Xaml::UIElement* element, GameUI::SidebarItem* item) {
        if (auto* button = dynamic_cast<GameUI::SidebarToggleButton*>(element);
            button && button->GetDataContext() == item)
            return button;
        for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
            if (auto* found = find(element->GetVisualChild(i), item))
                return found;
        return nullptr;
    }
};

[[noreturn]] inline void playHud(std::function<void(HudHarness&)> scenario) {
    Harness::scenario = [scenario](Harness& base) {
        auto& runner = static_cast<HudHarness&>(base);
        runner.frames(20);
        scenario(runner);
    };
    runGame<HudHarness>(hudWindow);
}

inline glm::ivec3 pixelOf(const Kit::Surface8u& shot, int x, int y) {
    const uint8_t* p = shot.getData(x, y);
    return {p[0], p[1], p[2]};
}

// Text in a part of a picture as tesseract reads it (one block), or nothing.
// Tesseract reads dark on light best: the part goes in inverted grey, three
// times larger.
inline std::optional<std::string> readText(const Kit::Surface8u& shot, int x0, int y0, int width, int height) {
    constexpr int scale = 3;
    Kit::Surface8u part(width * scale, height * scale, false);
    for (int y = 0; y < part.getHeight(); ++y)
        for (int x = 0; x < part.getWidth(); ++x) {
            const int sx = std::clamp(x0 + x / scale, 0, shot.getWidth() - 1);
            const int sy = std::clamp(y0 + y / scale, 0, shot.getHeight() - 1);
            const uint8_t* p = shot.getData(sx, sy);
            uint8_t* q = part.getData(x, y);
            q[0] = q[1] = q[2] = static_cast<uint8_t>(255 - (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100);
        }
    const auto image = std::filesystem::temp_directory_path() / ("hud_ocr_" + std::to_string(getpid()) + ".png");
    Kit::writeImage(image.string(), part);
    // One thread: tesseract's own threading crawls on a busy machine.
    setenv("OMP_THREAD_LIMIT", "1", 1);
    auto text = toolOutput({"tesseract", image.string(), "stdout", "--psm", "6"});
    std::filesystem::remove(image);
    return text;
}

} // namespace HudTest
