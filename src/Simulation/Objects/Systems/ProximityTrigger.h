#pragma once

namespace Entities {
class Registry;
}
namespace Simulation::Objects {
class ObjectCache;
}

namespace Simulation::Objects::Systems {

// An animal that reacts to running animals nearby.
struct ProximityTrigger {
    float cooldown = 0.0f; // seconds before it may fire again

    static void run(Entities::Registry& entities, ObjectCache& objectCache);
};

} // namespace Simulation::Objects::Systems
