/*
 * Derives a building's labour need and its prices from the configuration table, looked up by type
 * and level on each call. Refund and relocation share one sum over the levels reached, while an
 * upgrade is priced from the next level alone.
 */
#include "Simulation/Objects/Components/Building.h"

#include "Simulation/Objects/Settlement/Config.h"

#include <algorithm>

namespace Simulation::Objects::Components {

namespace {

// The cost of every level from 1 up to the given one, scaled; nothing for a level below 1.
Currency cumulativeCost(Building::Type type, std::int32_t level, double share) {
    Currency sum;
    for (std::int32_t l = 1; l <= level; ++l) {
        const auto& cost = Games::Components::SettleScenario::buildingConfig(type, l).cost;
        for (std::size_t c = 0; c < Currency::typeCount; ++c)
            sum.amounts[c] += cost.amounts[c];
    }
    // If levels 1 and 2 cost 100 and 200 wood, a share of 0.5 gives 150 and a share of 0.1 gives
    // 30.
    for (auto& amount : sum.amounts)
        amount *= share;
    return sum;
}

} // namespace

const Games::Components::SettleScenario::BuildingConfig& Building::config() const {
    return Games::Components::SettleScenario::buildingConfig(type, level);
}

double Building::labourBase() const { return config().labour; }

// At 250 units the factor is 2.5; at 50 it stays 1.
double Building::distanceFactor() const { return std::max(distanceToSettlement / 100.0, 1.0); }

double Building::labourNeed() const { return labourBase() * distanceFactor(); }

Currency Building::levelCost() const { return config().cost; }

Currency Building::refundAmounts(Type type, std::int32_t level) { return cumulativeCost(type, level, 0.5); }

Currency Building::refund() const { return refundAmounts(type, level); }

Currency Building::relocationAmounts(Type type, std::int32_t level) { return cumulativeCost(type, level, 0.1); }

Currency Building::relocationCost() const { return relocationAmounts(type, level); }

Currency Building::upgradeCost() const {
    // Checked first so that the table is not asked for a level above the highest; the empty result
    // holds 0 for each currency.
    if (level >= config().maxLevel)
        return {};
    return Games::Components::SettleScenario::buildingConfig(type, level + 1).cost;
}

} // namespace Simulation::Objects::Components
