#pragma once

#include <cstdint>

namespace Simulation::Objects {
class Registry;
}

namespace Simulation::Objects::Systems {

// A road that takes part in the road count.
struct CalculatesRoads {
    bool dummy = true; // kept for the saved form; nothing reads it
    std::int32_t refreshCountdown = 0;

    static void run(Registry& registry);
};

} // namespace Simulation::Objects::Systems
