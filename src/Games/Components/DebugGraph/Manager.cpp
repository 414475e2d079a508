/*
 * Joins the collector and its window under one component. Both are members linked as children, so
 * the destructor unlinks them before they are destroyed.
 */
#include "Games/Components/DebugGraph/Manager.h"

namespace Games::Components::DebugGraph {

Manager::Manager(Simulation::Worlds::World& world, Display::Manager& display, Graphics::Window& window)
    : world(world), collector(world), gui(collector, world, display, window) {
    addChild(&collector);
    addChild(&gui);
    gui.setVisible(false);
}

Manager::~Manager() {
    removeChild(&gui);
    removeChild(&collector);
}

} // namespace Games::Components::DebugGraph
