#pragma once

#include <cstdint>

namespace Simulation::Objects {

// What an object is; subscriptions and the display carry these numbers.
enum Type : std::uint32_t {
    NOTHING = 0,
    TREE = 1,
    SHRUB = 2,
    DEER = 3,
    CRAB = 4,
    IBEX = 5,
    CROCODILE = 6,
    RABBIT = 7,
    BEAR = 8,
    TEST = 9,
    POWERPLANT = 10,
    POWERPLANT_PREVIEW = 11,
    BUILDING = 12,
    RENDER_BUILDING = 13,
    ROAD = 14,
    CURRENCY_ROOT = 15,
};

} // namespace Simulation::Objects
