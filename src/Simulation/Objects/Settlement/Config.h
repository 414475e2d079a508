#pragma once

#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"

#include <cstdint>
#include <string>

namespace Games::Components::SettleScenario {

// One running cost: so much of one currency; NOTHING means none.
struct CurrencyAmount {
    Simulation::Objects::Components::Currency::Type currency = Simulation::Objects::Components::Currency::NOTHING;
    double amount = 0.0;
};

// The numbers of one building type at one level. The scenario prices its
// buildings from these and the object service runs its economy on them, so
// both threads read the same records.
struct BuildingConfig {
    double labour = 0.0;
    double production = 0.0;
    double levelMultiplier = 0.0;
    double radius = 0.0;
    Simulation::Objects::Components::Currency::Type currency = Simulation::Objects::Components::Currency::NOTHING;
    // The base record's cost places the building; a level's cost buys that one upgrade.
    Simulation::Objects::Components::Currency cost;
    CurrencyAmount upkeepCost1;
    CurrencyAmount upkeepCost2;
    std::int32_t maxLevel = 0;
    // Localisation key of the building panel's special efficiency line.
    std::string specialEfficiency;
};

// The record of a type at a level. Levels without a record of their own
// (1, 0 or below, above the type's maximum) get the type's base record; a type
// the table does not hold gets an all-zero record after a soft report. The
// reference stays valid until the process ends; after the first call a lookup
// takes no lock and allocates nothing.
const BuildingConfig& buildingConfig(Simulation::Objects::Components::Building::Type type, std::int32_t level);

} // namespace Games::Components::SettleScenario
