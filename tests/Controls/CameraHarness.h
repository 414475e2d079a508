#pragma once

// A game window for the cameras (needs an X display: xvfb-run), with land of
// a chosen shape and the player's keys and mouse sent through the kit's own
// signals.
#include "Graphics/Window.h"
#include "Platform/Kit/KeyCodes.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Support/KitWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace CameraHarness {

// Land whose height at (x, z) a function gives.
class Land : public Simulation::Tools::HeightProvider {
public:
    explicit Land(std::function<float(float, float)> shape) : shape(std::move(shape)) {}
    float height(glm::vec2 p, std::int32_t) override { return shape(p.x, p.y); }
    glm::vec3 normal(glm::vec2) override { return {0.0f, 1.0f, 0.0f}; }
    glm::ivec2 cell(glm::vec2 p) override { return glm::ivec2(p); }
    glm::vec2 waterOffset(glm::ivec2) override { return glm::vec2(0.0f); }

    std::function<float(float, float)> shape;
};

inline Simulation::Data::TimeElapsed oneFrame() { return Simulation::Data::TimeElapsed::fixedFrame(); }

// The key mappings are read from the suite's own user folder.
class WindowTest : public KitWindowTest {
protected:
    void SetUp() override {
        KitWindowTest::SetUp();
        if (appWindow)
            window = std::make_unique<Graphics::Window>(appWindow);
    }

    glm::ivec2 size() const { return appWindow->getSize(); }
    glm::ivec2 middle() const { return size() / 2; }

    void keyDown(int code) {
        Kit::KeyEvent event(appWindow.get(), code, 0, 0, 0);
        appWindow->getSignalKeyDown().emitEvent(event);
    }
    void keyUp(int code) {
        Kit::KeyEvent event(appWindow.get(), code, 0, 0, 0);
        appWindow->getSignalKeyUp().emitEvent(event);
    }
    // Presses the keys in order and releases them in reverse.
    void press(std::initializer_list<int> codes) {
        for (int code : codes)
            keyDown(code);
        for (auto code = std::rbegin(codes); code != std::rend(codes); ++code)
            keyUp(*code);
    }
    // True when a listener consumed the event.
    bool mouse(Kit::EventSignal<Kit::MouseEvent&>& signal, glm::ivec2 position, unsigned modifiers = 0,
               float wheel = 0.0f) {
        Kit::MouseEvent event(appWindow.get(), Kit::MouseEvent::LEFT, position, modifiers, wheel, 0);
        signal.emitEvent(event);
        return event.isHandled();
    }
    bool wheel(glm::ivec2 position, float increment) {
        return mouse(appWindow->getSignalMouseWheel(), position, 0, increment);
    }
    // A press, a drag to the position and a release, with the given buttons held.
    bool drag(glm::ivec2 from, glm::ivec2 to, unsigned modifiers) {
        mouse(appWindow->getSignalMouseMove(), from);
        mouse(appWindow->getSignalMouseDown(), from, modifiers);
        const bool consumed = mouse(appWindow->getSignalMouseDrag(), to, modifiers);
        mouse(appWindow->getSignalMouseUp(), to);
        return consumed;
    }

    std::unique_ptr<Graphics::Window> window;
};

} // namespace CameraHarness
