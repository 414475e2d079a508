#pragma once

#include <cstdint>

namespace Entities {
class Registry;
}

namespace Simulation::Objects::Systems {

// A vertical hop, removed again when it ends.
struct AnimatesHeight {
    float rise = 0.0f;    // added to the height in the next step
    float gravity = 0.0f; // factor of 9.8 by which the rise falls
    std::int32_t ticks = 0;

    static void run(Entities::Registry& entities);
};

} // namespace Simulation::Objects::Systems
