/*
 * Drawing stops here for a hidden component's whole subtree; updates take another way.
 */
#include "Games/Components/Component.h"

namespace Games::Components {

void Component::drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) {
    if (visible)
        Updatable::drawTree(windowSize, time);
}

} // namespace Games::Components
