#pragma once

// The brush over a real game window (needs an X display: xvfb-run), with a
// scripted edit control, a sidebar stand-in that owns the six signals, land
// whose height rises to the right, and a brush that records the edits it
// would hand the world.
#include "Controls/EditControl.h"
#include "Controls/EditSidebar.h"
#include "Controls/World.h"
#include "Display/DisplaySupport.h"
#include "Display/HeightCache.h"
#include "Display/LandPositionProvider.h"
#include "Display/Manager.h"
#include "Graphics/Window.h"
#include "Platform/Kit/Window.h"
#include "Support/KitWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace BrushTest {

using Simulation::Worlds::WorldEdit;

inline WorldEdit tool(int method, int object) {
    WorldEdit edit;
    edit.method = method;
    edit.object = object;
    return edit;
}

// Answers from a script, then yes; remembers where each edit was asked for.
class ScriptedScenario : public virtual Util::Object, public Controls::EditControl {
public:
    bool allowEdit(const WorldEdit&, glm::ivec2 pixel) override {
        asked.push_back(pixel);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<bool> answers;
    std::vector<glm::ivec2> asked;
};

class SidebarStandIn : public virtual Util::Object, public Controls::EditSidebar {
public:
    Signals editSignals() override {
        return {&editSelected, &editStopped, &renderGroupSelected, &rainfallPresetSelected, &rainfallSeasonsChanged,
                &rainfallOptionsChanged};
    }

    Util::Signal<WorldEdit> editSelected;
    Util::Signal<bool> editStopped;
    Util::Signal<Display::RenderGroup> renderGroupSelected;
    Util::Signal<int> rainfallPresetSelected;
    Util::Signal<std::array<std::int32_t, 8>> rainfallSeasonsChanged;
    Util::Signal<Simulation::Data::Operations::SetRainfall::Options> rainfallOptionsChanged;
};

// x and z run 0..1000 across the window; the height is 10 + 100 x.
class SlopedLand : public Display::LandPositionProvider {
public:
    glm::vec3 landPosition(glm::vec2 screen) override {
        const float x = screen.x * 1000.0f;
        return {x, 10.0f + 100.0f * screen.x + raised, screen.y * 1000.0f};
    }
    // Moves all the land up, as an edit or the water would.
    float raised = 0.0f;
};

class RecordingBrush : public Controls::World {
public:
    using World::World;

    std::vector<WorldEdit> applied;

protected:
    void applyToWorld(const WorldEdit& edit) override { applied.push_back(edit); }
};

// The amount of a stroke's edit at a brush size after `frames` earlier edits
// of the stroke, with strength grown as the brush grows it.
inline float amount(float size, int frames) {
    float strength = 0.4f;
    for (int i = 0; i < frames; ++i)
        strength = std::min(strength + 0.1f, 8.0f);
    return std::log(std::max(64.0f, size) / 23.5f) * strength;
}

// The suites' kit window made into a game window, with its mouse and keys.
class GameWindow : public KitWindowTest {
protected:
    // One window for the process, made by the first suite and kept until the
    // process ends: the shader manager keeps its programs, built in this
    // window's context, and deletes them at exit.
    static void SetUpTestSuite() {
        if (!appWindow)
            KitWindowTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {}

    void SetUp() override {
        KitWindowTest::SetUp();
        if (appWindow)
            window = std::make_shared<Graphics::Window>(appWindow);
    }

    static glm::ivec2 windowSize() { return appWindow->getSize(); }

    void mouse(Kit::EventSignal<Kit::MouseEvent&>& signal, int button, unsigned held, glm::ivec2 at,
               float wheel = 0.0f) {
        Kit::MouseEvent event(appWindow.get(), button, at, held, wheel, 0);
        signal.emitEvent(event);
        handled = event.isHandled();
    }
    void press(glm::ivec2 at, int button = Kit::MouseEvent::LEFT) {
        mouse(appWindow->getSignalMouseDown(), button, buttonBit(button), at);
    }
    void release(glm::ivec2 at, int button = Kit::MouseEvent::LEFT) {
        mouse(appWindow->getSignalMouseUp(), button, 0, at);
    }
    void drag(glm::ivec2 at, int button = Kit::MouseEvent::LEFT) {
        mouse(appWindow->getSignalMouseDrag(), button, buttonBit(button), at);
    }
    void move(glm::ivec2 at) { mouse(appWindow->getSignalMouseMove(), Kit::MouseEvent::NONE, 0, at); }
    void wheel(float increment) {
        mouse(appWindow->getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, {100, 100}, increment);
    }
    // Frames with the button held: the window offers the held event each one.
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            window->update();
    }
    void key(int code, bool down) {
        Kit::KeyEvent event(appWindow.get(), code, 0, 0, 0);
        (down ? appWindow->getSignalKeyDown() : appWindow->getSignalKeyUp()).emitEvent(event);
    }
    // A stroke of `count` frames at a pixel, released at the end.
    void stroke(glm::ivec2 at, int count, int button = Kit::MouseEvent::LEFT) {
        press(at, button);
        frames(count);
        release(at, button);
    }

    static unsigned buttonBit(int button) {
        switch (button) {
        case Kit::MouseEvent::LEFT: return Kit::LEFT_DOWN;
        case Kit::MouseEvent::RIGHT: return Kit::RIGHT_DOWN;
        case Kit::MouseEvent::MIDDLE: return Kit::MIDDLE_DOWN;
        default: return 0;
        }
    }

    std::shared_ptr<Graphics::Window> window;
    bool handled = false;
};

// The recording brush over a world without stores.
class Harness : public GameWindow {
protected:
    static constexpr glm::ivec2 cells{64, 64};

    Harness()
        : world(cells, 1), cache(world.fetch().getId(), world.fetch().getId(), cells, 1, false),
          manager(*world.world, cache, {400, 300}, *world.config) {}

    void SetUp() override {
        GameWindow::SetUp();
        if (!appWindow)
            return;
        registry.add(world.world.get());
        registry.add(&manager);
        registry.add(window.get());
        brush = std::make_unique<RecordingBrush>(window, registry, land, components());
    }

    std::vector<Util::Object*> components() { return {&scenario, &sidebar}; }

    DisplaySupport::DisplayWorld world;
    Display::HeightCache cache;
    Display::Manager manager;
    Util::ObjectRegistry registry;
    ScriptedScenario scenario;
    SidebarStandIn sidebar;
    SlopedLand land;
    std::unique_ptr<RecordingBrush> brush;
};

} // namespace BrushTest
