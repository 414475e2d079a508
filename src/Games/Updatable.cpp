/*
 * Walks a tree of nodes depth first, parents before children and siblings in the order they were
 * added.
 */
#include "Games/Updatable.h"

#include "Util/Assert.h"

#include <algorithm>

namespace Games {

void Updatable::updateTree(const Simulation::Data::TimeElapsed& time) {
    update(time);
    // A node may change its own children in update, which has returned by now; changing them
    // during this loop would invalidate its iterators.
    for (Updatable* child : children)
        child->updateTree(time);
}

void Updatable::drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) {
    draw(windowSize, time);
    for (Updatable* child : children)
        child->drawTree(windowSize, time);
}

// Neither null nor duplicates are filtered: a child added twice is updated and drawn twice.
void Updatable::addChild(Updatable* child) { children.push_back(child); }

void Updatable::removeChild(Updatable* child) {
    const auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end()) {
        DH_ASSERT(false, "Could not find child updatable to remove");
        return;
    }
    children.erase(found);
}

} // namespace Games
