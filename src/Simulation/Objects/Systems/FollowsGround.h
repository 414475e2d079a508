#pragma once

namespace Simulation::Objects::Systems {

// An object whose height follows the terrain.
struct FollowsGround {
    // False holds the object at height 0 or above.
    bool belowZero = true;
};

} // namespace Simulation::Objects::Systems
