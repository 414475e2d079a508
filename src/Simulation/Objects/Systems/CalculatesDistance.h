#pragma once

#include <cstdint>

namespace Entities {
class Registry;
}
namespace Simulation::Objects {
class HeightCache;
}

namespace Simulation::Objects::Systems {

// A building whose distance to the settlement is measured.
struct CalculatesDistance {
    std::int32_t ticksUntilUpdate = 0;
    bool usesRoads = true; // measured along roads

    static void run(Entities::Registry& entities, HeightCache& heightCache);
};

} // namespace Simulation::Objects::Systems
