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

const glm::vec4 millColour{24.0f / 255.0f, 73.0f / 255.0f, 28.0f / 255.0f, 1.0f};
const glm::vec4 buildingColour{203.0f / 255.0f, 30.0f / 255.0f, 45.0f / 255.0f, 1.0f};
const glm::vec4 fertileColour{60.0f / 255.0f, 190.0f / 255.0f, 70.0f / 255.0f, 1.0f};

} // namespace

// While a building that makes something is set down, its catchment shows
// whether the ground there yields: green where the economy books output for
// it, the building red where it books none (barren ground, rock, water).
glm::vec4 catchmentColour(const Building& b, bool settingDown) {
    if (b.type == BuildingType::MILL)
        return millColour;
    const auto& production = b.efficiency.production;
    if (settingDown && production.valid && production.value2 > 0.0)
        return fertileColour;
    return buildingColour;
}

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

bool Building::isWorking() const {
    return !preview && enabled && entity.has_value() && efficiency.production.valid && efficiency.production.value2 > 0.0;
}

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
