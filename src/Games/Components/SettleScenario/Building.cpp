#include "Games/Components/SettleScenario/Building.h"

namespace Games::Components::SettleScenario {

namespace {

using Amounts = Simulation::Objects::Components::Currency;

// Road prices are per 250 units of length.
constexpr double roadLengthUnit = 250.0;

CurrencyAmounts scaled(const Amounts& amounts, double factor) {
    CurrencyAmounts result{};
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = amounts.amounts[i] * factor;
    return result;
}

} // namespace

const EfficiencyLine& efficiencyLine(const Simulation::Objects::Components::Efficiency& efficiency, int index) {
    using Lines = Simulation::Objects::Components::Efficiency;
    static constexpr EfficiencyLine Lines::*lines[10] = {
        &Lines::labour,     &Lines::upkeepEfficiency, &Lines::technology,  &Lines::special,     &Lines::level,
        &Lines::mill,       &Lines::production,       &Lines::distance,    &Lines::upkeepCost1, &Lines::upkeepCost2};
    return efficiency.*lines[index];
}

Building::Building(glm::vec3 position, glm::ivec2 cell, BuildingType type)
    : name("building_" + buildingName(type)), position(position), type(type), cell(cell) {}

// The object service's own record of a building of this type and level,
// which prices levels the way the service charges them.
Simulation::Objects::Components::Building Building::asComponent() const {
    Simulation::Objects::Components::Building component;
    component.type = type;
    component.level = level;
    return component;
}

const BuildingConfig& Building::config() const { return buildingConfig(type, level); }

CurrencyType Building::producedCurrency() const { return config().currency; }

double Building::radius() const { return config().radius; }

bool Building::canUpgrade() const { return level < config().maxLevel; }

double Building::lengthFactor() const { return type == BuildingType::ROAD ? distance / roadLengthUnit : 1.0; }

CurrencyAmounts Building::placementCost() const { return scaled(config().cost, lengthFactor()); }

CurrencyAmounts Building::removalRefund() const {
    return scaled(Simulation::Objects::Components::Building::refundAmounts(type, level), lengthFactor());
}

CurrencyAmounts Building::moveCost() const {
    return scaled(Simulation::Objects::Components::Building::relocationAmounts(type, level), 1.0);
}

CurrencyAmounts Building::upgradeCost() const { return scaled(asComponent().upgradeCost(), 1.0); }

} // namespace Games::Components::SettleScenario
