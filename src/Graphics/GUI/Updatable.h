#pragma once

#include "Simulation/Data/TimeElapsed.h"
#include "Util/Assert.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <vector>

namespace Games {

// A node updated and drawn every frame, before its children; the children are
// not owned and must be removed before they are destroyed.
//
// Defined in this header alone: the developer windows below the game modes'
// library are such nodes too.
class Updatable {
public:
    virtual void update(const Simulation::Data::TimeElapsed&) {}
    virtual void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed&) {}
    virtual ~Updatable() = default;
    virtual void updateTree(const Simulation::Data::TimeElapsed& time) {
        update(time);
        for (Updatable* child : children)
            child->updateTree(time);
    }
    virtual void drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) {
        draw(windowSize, time);
        for (Updatable* child : children)
            child->drawTree(windowSize, time);
    }

    void addChild(Updatable* child) { children.push_back(child); }
    // Removes the first entry of the child; reports a child that is not there.
    void removeChild(Updatable* child) {
        const auto found = std::find(children.begin(), children.end(), child);
        if (found == children.end()) {
            DH_ASSERT(false, "Could not find child updatable to remove");
            return;
        }
        children.erase(found);
    }

protected:
    std::vector<Updatable*> children;
};

} // namespace Games
