#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/DebugGraph/Collector.h"
#include "Games/Components/DebugGraph/GUI.h"

namespace Games::Components::DebugGraph {

// The play mode's debug graph: the collector updates every frame, the
// window draws while both it and the component are visible. The window
// starts hidden; the display page of the "Debug" window shows it.
class Manager : public Component {
public:
    Manager(Simulation::Worlds::World& world, Display::Manager& display, Graphics::Window& window);
    ~Manager() override;

    Collector& getCollector() { return collector; }
    GUI& getGUI() { return gui; }

private:
    Simulation::Worlds::World& world;
    Collector collector;
    GUI gui;
};

} // namespace Games::Components::DebugGraph
