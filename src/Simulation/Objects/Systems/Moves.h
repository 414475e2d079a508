#pragma once

namespace Entities {
class Registry;
}
namespace Simulation::Objects {
class ObjectCache;
}

namespace Simulation::Objects::Systems {

// Marks an object whose place in the spatial index is refreshed every step.
struct Moves {
    static void run(Entities::Registry& entities, ObjectCache& objectCache);
};

} // namespace Simulation::Objects::Systems
