#pragma once

#include "Util/DijkstraMap.h"

#include <list>
#include <memory>

namespace Simulation::Objects::Components {

// A road object's share of the road network.
struct Road {
    using Path = std::list<Util::DijkstraMap::PathSegment>;

    // Path cells no other road covers.
    double uniquePathLength = 0.0;
    // From the road's cell toward the settlement; shared by every copy, never changed in place.
    std::shared_ptr<const Path> path;
};

} // namespace Simulation::Objects::Components
