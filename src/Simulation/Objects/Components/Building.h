#pragma once

#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/NameTable.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Games::Components::SettleScenario {
struct BuildingConfig;
}

namespace Simulation::Objects::Components {

// A settlement building or road.
struct Building {
    enum Type : std::int32_t {
        SETTLEMENT = 0,
        FARM = 1,
        CURRENCY_STORE = 2,
        LUMBERJACK = 3,
        ROAD = 4,
        STABLE = 5,
        MINE = 6,
        QUARRY = 7,
        PORT = 8,
        TEMPLE = 9,
        MILL = 10,
    };
    static constexpr std::array<const char*, 11> names{"SETTLEMENT", "FARM",   "CURRENCY_STORE", "LUMBERJACK",
                                                       "ROAD",       "STABLE", "MINE",           "QUARRY",
                                                       "PORT",       "TEMPLE", "MILL"};
    static constexpr std::string_view typeName(std::int32_t type) { return nameIn(names, type); }

    Type type = SETTLEMENT;
    double radius = 0.0; // from the building's configuration
    // A preview stays out of the spatial index.
    bool preview = false;
    double distanceToSettlement = 0.0;
    double allocatedLabour = 0.0;
    std::int32_t level = 1;
    // Rank when currency is shared out among buildings.
    std::int32_t currencyPriority = 0;
    bool enabled = true;
    Currency::Type configuredCurrency = Currency::NOTHING;

    // The building table's record of this type and level.
    const Games::Components::SettleScenario::BuildingConfig& config() const;
    double labourBase() const;
    // Far buildings need more hands: 1 up to 100 units from the settlement, then growing with the distance.
    double distanceFactor() const;
    double labourNeed() const;

    // What reaching the current level cost.
    Currency levelCost() const;
    // Half of what the levels 1 to level cost together: given back on removal.
    static Currency refundAmounts(Type type, std::int32_t level);
    Currency refund() const;
    // A tenth of that sum: the price of moving the building.
    static Currency relocationAmounts(Type type, std::int32_t level);
    Currency relocationCost() const;
    // The price of the next level; nothing at the highest one.
    Currency upgradeCost() const;
};

} // namespace Simulation::Objects::Components
