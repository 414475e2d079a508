#pragma once

#include <cstdint>

namespace Simulation::Objects::Systems {

// A building whose distance to the settlement is measured.
struct CalculatesDistance {
    std::int32_t ticksUntilUpdate = 0;
    bool usesRoads = true; // measured along roads
};

} // namespace Simulation::Objects::Systems
