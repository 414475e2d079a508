#pragma once

namespace Entities {
class Registry;
}
namespace Simulation::Objects {
class HeightCache;
}

namespace Simulation::Objects::Systems {

// An object whose height follows the terrain.
struct FollowsGround {
    // False holds the object at height 0 or above.
    bool belowZero = true;

    static void run(Entities::Registry& entities, HeightCache& heightCache);
};

} // namespace Simulation::Objects::Systems
