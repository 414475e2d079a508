#pragma once

#include "Simulation/Objects/NameTable.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Simulation::Objects {

// What an object is; subscriptions, messages and the display carry these
// numbers, and the names are what messages and debug output print.
enum Type : std::int32_t {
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

inline constexpr std::array<const char*, 16> typeNames{
    "NOTHING", "TREE", "SHRUB", "DEER", "CRAB", "IBEX", "CROCODILE", "RABBIT",
    "BEAR", "TEST", "POWERPLANT", "POWERPLANT_PREVIEW", "BUILDING", "RENDER_BUILDING", "ROAD", "CURRENCY_ROOT"};

constexpr std::string_view typeName(std::int32_t type) { return nameIn(typeNames, type); }

} // namespace Simulation::Objects
