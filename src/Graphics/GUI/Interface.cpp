/*
 * Walks an interface tree parent first: the size reaches the whole subtree, hidden parts too,
 * before anything draws, so the child links must form no cycle.
 */
#include "Graphics/GUI/Interface.h"

namespace Graphics::GUI {

void Interface::setSize(const glm::ivec2& value) {
    size = value;
    for (Interface* child : childInterfaces)
        child->setSize(value);
}

void Interface::drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) {
    setSize(windowSize);
    if (!visible)
        return;
    draw(windowSize, time);
    if (drawChildren)
        for (Interface* child : childInterfaces)
            child->drawTree(windowSize, time);
}

} // namespace Graphics::GUI
