#pragma once

#include "Simulation/Objects/Settlement/Config.h"
#include "Games/Components/SettleScenario/Names.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/EfficiencyLine.h"
#include "Util/HasId.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Games::Components::SettleScenario {

using CurrencyAmounts = std::array<double, 9>;
using EfficiencyLine = Simulation::Objects::Components::EfficiencyLine;

// One of the ten lines of a building's efficiency, by its place (0 labour to 9 second upkeep).
const EfficiencyLine& efficiencyLine(const Simulation::Objects::Components::Efficiency& efficiency, int index);

// The scenario's record of one building, road or the settlement's treasury:
// what the player placed, where, and what it has cost. The object service
// owns the building itself; the scenario keeps this mirror of it and prices
// what the player may do with it from the building table.
struct Building : public virtual Util::HasId<Building> {
    Building(glm::vec3 position, glm::ivec2 cell, BuildingType type);

    // The table's entry for the type at the building's level.
    const BuildingConfig& config() const;
    CurrencyType producedCurrency() const;
    double radius() const;
    void setEfficiency(const Simulation::Objects::Components::Efficiency& value) { efficiency = value; }
    bool canUpgrade() const;
    // Standing, switched on and booked a positive output of its currency by
    // the economy's last run: a farm on barren ground or without hands to
    // work it stands there but makes nothing.
    bool isWorking() const;
    // A road's prices scale with its length (`distance`) in units of 250.
    CurrencyAmounts placementCost() const;
    // Half of everything invested; a tenth of it to move.
    CurrencyAmounts removalRefund() const;
    CurrencyAmounts moveCost() const;
    // The next level's price, or nothing at the top.
    CurrencyAmounts upgradeCost() const;

    Simulation::Objects::Components::Efficiency efficiency;
    std::string name;
    glm::vec3 position;
    BuildingType type;
    glm::ivec2 cell;
    // To the settlement; a road's length instead.
    double distance = 0.0;
    // Placed and paid for (or placed by the scenario): moving it costs the move price.
    bool costsPaid = false;
    std::optional<std::uint64_t> entity;
    bool preview = true;
    std::int32_t level = 0;
    std::int32_t currencyPriority = 0;
    bool enabled = true;
    CurrencyType configuredCurrency = CurrencyType::NOTHING;

private:
    Simulation::Objects::Components::Building asComponent() const;
    // What a road's prices are multiplied by: its length in units of 250; 1 for any other building.
    double lengthFactor() const;
};

// The tint of a building's catchment on the land; `settingDown` while it is
// placed or moved.
glm::vec4 catchmentColour(const Building& b, bool settingDown);

} // namespace Games::Components::SettleScenario
