/*
 * Works out what one building makes and what it costs, and records the figures in the building's
 * Efficiency component. outputAmounts and upkeepAmounts each branch on the building type and
 * return a Currency in which costs are negative. Both read the stores and flows in run.root
 * without changing them; the side effect is on the Efficiency lines. Costs go through setCostLine,
 * so a line and the returned total get the same product. upkeepLine later reads those cost lines
 * to judge how much of the upkeep was paid.
 */
#include "Simulation/Objects/Systems/GeneratesCurrency.h"

#include "Simulation/Objects/Settlement/Config.h"
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Systems/CurrencyRun.h"

#include <algorithm>
#include <cmath>

namespace Simulation::Objects::Systems {

namespace {

using Components::Building;
using Components::Currency;
using Components::EfficiencyLine;

// A cost line that does not apply: a fresh line.
const EfficiencyLine unused{};

void upkeepLines(Components::Efficiency& efficiency, Currency& amounts,
                 const Games::Components::SettleScenario::BuildingConfig& config, double factor) {
    const std::pair<EfficiencyLine*, const Games::Components::SettleScenario::CurrencyAmount*> upkeeps[] = {
        {&efficiency.upkeepCost1, &config.upkeepCost1}, {&efficiency.upkeepCost2, &config.upkeepCost2}};
    for (const auto& [line, upkeep] : upkeeps) {
        // Resetting the whole line clears valid too, so upkeepLine skips a cost left over from an
        // earlier configuration.
        if (upkeep->currency == Currency::NOTHING)
            *line = unused;
        else
            GeneratesCurrency::setCostLine(*line, amounts, -upkeep->amount, factor, upkeep->currency);
    }
}

} // namespace

double GeneratesCurrency::labourFromPeople(double people) {
    if (people <= 500.0)
        return 0.066 * people;
    // Past 500 people each new one works less, down to 60% at 2500.
    const double beyond = people - 500.0;
    // The reduction applies to everyone beyond 500, not just the latest arrivals. 1500 people give
    // 33 + 66 * 0.8 = 85.8, and 2500 give 33 + 132 * 0.6 = 112.2. The clamp holds the factor at
    // 0.6 from there on.
    return 33.0 + 0.066 * beyond * (1.0 - 0.4 * std::clamp(beyond, 0.0, 2000.0) / 2000.0);
}

double GeneratesCurrency::manaFromPeople(double people) {
    const double linear = 0.0015 * people;
    // Slides from the linear to the logarithmic curve over the first 1000 people, so large
    // settlements gain ever less. At 1000 people the linear value is 1.5 and the result is
    // ln(2.5), about 0.92.
    return std::lerp(linear, std::log(1.0 + linear), std::clamp(people / 1000.0, 0.0, 1.0));
}

Currency GeneratesCurrency::outputAmounts(const CurrencyRun& run, Entities::Registry::Id entity) {
    auto& entities = run.registry.entities;
    const auto& building = entities.get<Building>(entity);
    auto& efficiency = entities.get<Components::Efficiency>(entity);
    Currency output;
    if (building.type == Building::TEMPLE) {
        const double mana = building.config().production;
        // Taken before the production line is overwritten, then used for both the line and the
        // output, so the two agree.
        const double multiplier = efficiency.multiplier();
        efficiency.production = {mana, mana * multiplier, multiplier, true, Currency::MANA};
        output[Currency::MANA] = mana * multiplier;
    } else if (building.type == Building::SETTLEMENT) {
        const auto& root = run.root;
        const double people = root.store[Currency::PEOPLE];
        // Growth follows the food surplus; a deficit only shrinks the people once the food store is empty.
        double growth = std::min(0.1 + people * 0.2 * 0.01, root.overallDelta[Currency::FOOD]);
        // With 500 people growth is capped at 0.1 + 1.0 = 1.1, or at the food surplus if that is
        // smaller. A food change of -3 gives 0 while food is in store and -3 once there is none.
        if (growth < 0.0 && root.store[Currency::FOOD] > 0.0)
            growth = 0.0;
        output[Currency::PEOPLE] = growth;
        const double labour = labourFromPeople(people);
        output[Currency::LABOUR] = labour;
        efficiency.production = {labour, labour, 1.0, true, Currency::LABOUR};
        // This mana goes into the output only; the single production line is already taken by
        // labour.
        output[Currency::MANA] += manaFromPeople(people);
    }
    return output;
}

void GeneratesCurrency::setCostLine(EfficiencyLine& line, Currency& amounts, double amount, double factor,
                                    std::int32_t currency) {
    // value1 is the base amount, value2 the amount after the factor. Callers pass costs as
    // negative amounts.
    line = {amount, amount * factor, factor, true, Currency::Type(currency)};
    // Added rather than assigned, so two costs in the same currency sum up.
    amounts[Currency::Type(currency)] += amount * factor;
}

Currency GeneratesCurrency::upkeepAmounts(const CurrencyRun& run, Entities::Registry::Id entity) {
    auto& entities = run.registry.entities;
    const auto& building = entities.get<Building>(entity);
    auto& efficiency = entities.get<Components::Efficiency>(entity);
    Currency amounts;
    if (building.type == Building::SETTLEMENT) {
        const double people = run.root.store[Currency::PEOPLE];
        // The first 100 people eat nothing; 300 people cost 2 food. The max keeps a small
        // settlement from earning food through its upkeep.
        setCostLine(efficiency.upkeepCost1, amounts, -std::max((people - 100.0) * 0.01, 0.0), 1.0, Currency::FOOD);
        efficiency.upkeepCost2 = unused;
    } else if (building.type == Building::ROAD) {
        // Roads cost more the more ground they alone cover; they take no labour.
        const auto* road = entities.try_get<Components::Road>(entity);
        // Without a Road component the length counts as 0, which the floor below turns into factor
        // 1. A length of 250 gives 2.5.
        const double length = road ? road->uniquePathLength : 0.0;
        upkeepLines(efficiency, amounts, building.config(), std::max(100.0, length) / 100.0);
    } else {
        upkeepLines(efficiency, amounts, building.config(), 1.0);
        // Adds to whatever labour the upkeep lines already took. The other two branches leave the
        // distance line as it was.
        setCostLine(efficiency.distance, amounts, -building.labourBase(), building.distanceFactor(), Currency::LABOUR);
    }
    return amounts;
}

} // namespace Simulation::Objects::Systems
