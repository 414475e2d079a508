#pragma once

#include "Controls/DebugWindow.h"
#include "Games/Components/Component.h"
#include "Games/DebugPages/SubInterface.h"

#include <memory>

namespace Display {
class Manager;
}
namespace Games::Components::DebugGraph {
class Manager;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "display" page: live controls over the scene display's lighting,
// water, texturing, plants, level-of-detail distances, camera feel, its
// layers and a few debug views. It keeps no copies: every value is read
// from its owner each frame and written straight back. The axis requests
// (the ruler's mode and placing it) go out through the signals the debug
// controls connect to.
class Display : public SubInterface, public Controls::DebugWindow::DisplayPage {
public:
    Display(Debug::Interface& window, ::Display::Manager& displayManager,
            Games::Components::DebugGraph::Manager& debugGraph, GUI::Interface* information = nullptr);

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

private:
    void drawLighting();
    void drawLightingColours();
    void drawWater();
    void drawMisc();
    void drawBiomes();
    void drawLevelOfDetail();
    void drawCamera();
    void drawDebugging();
    void drawLayers();
    void drawLayerControls(const std::string& layerName);
    // Runs one world update even while paused, so a changed threshold shows at once.
    void refreshWorld();

    ::Display::Manager& displayManager;
    Games::Components::DebugGraph::Manager& debugGraph;
    // The "Debug Information" window; without one its switch is not shown.
    GUI::Interface* information;
    int layerIndex = 0;
    int newLayerIndex = 0;
    bool layerVisible = true;
    bool layerTransitionOpacity = false;
    bool pauseView;
};

} // namespace Graphics::GUI::Interfaces::Debug
