#pragma once

#include "Util/DijkstraMap.h"

#include <glm/vec2.hpp>

#include <list>

namespace Simulation::Objects {

// The path queries the display's height cache answers for the objects: the
// display lies above the simulation, so it hands itself down through this.
class PathProvider {
public:
    using Path = std::list<Util::DijkstraMap::PathSegment>;

    virtual ~PathProvider() = default;
    // Toward the settlement, using roads where they help; empty without a path map.
    virtual Path roadPath(glm::ivec2 cell) const = 0;
    virtual Path plainPath(glm::ivec2 cell) const = 0;
};

} // namespace Simulation::Objects
