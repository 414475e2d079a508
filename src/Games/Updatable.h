#pragma once

#include "Simulation/Data/TimeElapsed.h"

#include <glm/vec2.hpp>

#include <vector>

namespace Games {

// A node updated and drawn every frame, before its children; the children are
// not owned and must be removed before they are destroyed.
class Updatable {
public:
    virtual void update(const Simulation::Data::TimeElapsed&) {}
    virtual void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed&) {}
    virtual ~Updatable() = default;
    virtual void updateTree(const Simulation::Data::TimeElapsed& time);
    virtual void drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time);

    void addChild(Updatable* child);
    // Removes the first entry of the child; reports a child that is not there.
    void removeChild(Updatable* child);

protected:
    std::vector<Updatable*> children;
};

} // namespace Games
