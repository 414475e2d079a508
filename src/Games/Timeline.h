#pragma once

#include "Games/Game.h"

#include <memory>

namespace Controls {
class PerformanceCamera;
}
namespace Display {
class Performance;
}
namespace Graphics::GUI {
class Manager;
}

namespace Games {

// A developer mode reached only by a quick start: every thread's recorded
// timing scopes as a time line the player zooms, pans and highlights in.
class Timeline : public Game {
public:
    explicit Timeline(Controller& controller);
    ~Timeline() override;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void update() override;
    void draw() override;

    Controls::PerformanceCamera* getCamera() const { return camera.get(); }
    Display::Performance* getView() const { return view.get(); }

private:
    std::unique_ptr<Controls::PerformanceCamera> camera;
    std::shared_ptr<Graphics::GUI::Manager> guiManager;
    std::unique_ptr<Display::Performance> view;
};

} // namespace Games
