/*
 * Holds one double per currency in a fixed array, with the enum value as the index. The name
 * tables follow the same numbering, so a new currency has to be added to the enum, the count and
 * both tables together.
 */
#pragma once

#include "Simulation/Objects/NameTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Simulation::Objects::Components {

// An amount of every currency: a treasury, a cost, a building's own takings.
struct Currency {
    // Values run from 0 without gaps because they serve as array positions.
    enum Type : std::int32_t {
        NOTHING = 0,
        FOOD = 1,
        WOOD = 2,
        LABOUR = 3,
        GOLD = 4,
        STONE = 5,
        MANA = 6,
        PEOPLE = 7,
        IRON = 8,
    };
    static constexpr std::size_t typeCount = 9;

    struct Name {
        Type type;
        const char* name;
        std::size_t length;
    };
    // The length leaves out the terminating null.
    static constexpr std::array<Name, typeCount> nameEntries{{
        {NOTHING, "NOTHING", 7},
        {FOOD, "FOOD", 4},
        {WOOD, "WOOD", 4},
        {LABOUR, "LABOUR", 6},
        {GOLD, "GOLD", 4},
        {STONE, "STONE", 5},
        {MANA, "MANA", 4},
        {PEOPLE, "PEOPLE", 6},
        {IRON, "IRON", 4},
    }};
    static constexpr std::array<const char*, typeCount> names{"NOTHING", "FOOD",  "WOOD",   "LABOUR", "GOLD",
                                                              "STONE",   "MANA", "PEOPLE", "IRON"};
    static constexpr std::string_view typeName(std::int32_t type) { return nameIn(names, type); }

    // The index is not range-checked: the type must lie between 0 and 8.
    double& operator[](Type type) { return amounts[std::size_t(type)]; }
    double operator[](Type type) const { return amounts[std::size_t(type)]; }

    // The braces start every amount at 0, which sums rely on.
    std::array<double, typeCount> amounts{};
};

} // namespace Simulation::Objects::Components
