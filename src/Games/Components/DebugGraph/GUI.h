#pragma once

#include "Display/LandPositionProvider.h"
#include "Games/Components/PointPicker/PointPicker.h"
#include "Graphics/GUI/Interface.h"

#include <memory>

namespace Display {
class Manager;
}
namespace Graphics {
class Window;
}
namespace Simulation::Worlds {
class World;
}

namespace Games::Components::DebugGraph {

class Collector;

// The "Debug Graph" window: switches sampling, lists the tracked cells,
// adds one picked on the land, and plots each channel's history per cell.
class GUI : public Graphics::GUI::Interface {
public:
    GUI(Collector& collector, Simulation::Worlds::World& world, Display::Manager& display, Graphics::Window& window);
    ~GUI() override;

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    void onPointPicked(const PointPicker::Point& point);
    void onPickCancelled();

    PointPicker& getPicker() { return *picker; }

private:
    // The land under the pointer as the display's current camera sees it;
    // the play mode swaps cameras, so the camera is looked up at each query.
    class CameraLandPosition : public Display::LandPositionProvider {
    public:
        explicit CameraLandPosition(Display::Manager& display) : display(display) {}
        glm::vec3 landPosition(glm::vec2 screenPosition) override;

    private:
        Display::Manager& display;
    };

    void drawPoints();
    void drawPlots();
    void startPicking();
    void stopPicking();

    Collector& collector;
    CameraLandPosition landPosition;
    std::unique_ptr<PointPicker> picker;
};

} // namespace Games::Components::DebugGraph
