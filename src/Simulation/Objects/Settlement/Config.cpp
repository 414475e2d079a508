/*
 * Builds, on first use, a constant table of building numbers and answers lookups by type and level
 * from it. Each type starts as a base record, and its upgrades are written as short lists of
 * changes. While the table is built, every change is laid over a copy of the base, so the table
 * stores complete records and a lookup only has to choose one. Nothing writes to the table
 * afterwards, which is what lets callers hold references into it.
 */
#include "Simulation/Objects/Settlement/Config.h"

#include "Util/Assert.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Games::Components::SettleScenario {

namespace {

using Simulation::Objects::Components::Building;
using Simulation::Objects::Components::Currency;

// What one level above the base changes; absent values keep the base's.
struct BuildingLevelOverride {
    // Production has no override here, so a type's levels share the base's production and differ
    // through levelMultiplier.
    std::int32_t level = 0;
    std::optional<double> labour;
    std::optional<double> levelMultiplier;
    std::optional<double> radius;
    std::optional<Currency::Type> currency;
    std::optional<Currency> cost;
    std::optional<CurrencyAmount> upkeepCost1;
    std::optional<CurrencyAmount> upkeepCost2;
};

// The levels map holds finished records, not differences, and has no entry for the base level.
struct TypeEntry {
    BuildingConfig base;
    std::map<std::int32_t, BuildingConfig> levels;
};

// Entries are assigned, not added, so a currency listed twice keeps its last amount.
Currency amounts(std::initializer_list<std::pair<Currency::Type, double>> entries) {
    Currency result;
    for (const auto& [currency, amount] : entries)
        result.amounts[currency] = amount;
    return result;
}

// upkeepCost2 is not a parameter and stays at NOTHING, so a second running cost can only come from
// an upgrade.
BuildingConfig base(double labour, double production, double levelMultiplier, double radius, Currency::Type currency,
                    Currency cost, CurrencyAmount upkeep, std::int32_t maxLevel, const char* specialEfficiency) {
    BuildingConfig config;
    config.labour = labour;
    config.production = production;
    config.levelMultiplier = levelMultiplier;
    config.radius = radius;
    config.currency = currency;
    config.cost = cost;
    config.upkeepCost1 = upkeep;
    config.maxLevel = maxLevel;
    config.specialEfficiency = specialEfficiency;
    return config;
}

// Every upgrade sets its level's efficiency, price and first running cost;
// some add a second running cost.
BuildingLevelOverride upgrade(std::int32_t level, double levelMultiplier, Currency cost, CurrencyAmount upkeep1,
                              std::optional<CurrencyAmount> upkeep2 = std::nullopt) {
    BuildingLevelOverride result;
    result.level = level;
    result.levelMultiplier = levelMultiplier;
    result.cost = cost;
    result.upkeepCost1 = upkeep1;
    result.upkeepCost2 = upkeep2;
    return result;
}

// A present value replaces the whole field. A cost is therefore not merged with the base's: the
// farm's base asks 40 wood, but its level 3 cost lists just 125 stone and 125 iron.
void apply(BuildingConfig& config, const BuildingLevelOverride& change) {
    if (change.labour)
        config.labour = *change.labour;
    if (change.levelMultiplier)
        config.levelMultiplier = *change.levelMultiplier;
    if (change.radius)
        config.radius = *change.radius;
    if (change.currency)
        config.currency = *change.currency;
    if (change.cost)
        config.cost = *change.cost;
    if (change.upkeepCost1)
        config.upkeepCost1 = *change.upkeepCost1;
    if (change.upkeepCost2)
        config.upkeepCost2 = *change.upkeepCost2;
}

// Each level is derived from the base and not from the level below, so an upgrade must state
// everything that differs from the base. Farm level 4 takes labour 2, production 0.17 and radius
// 384 from the base and 3.5 as its multiplier, untouched by level 3's 2.5.
TypeEntry entry(BuildingConfig baseRecord, const std::vector<BuildingLevelOverride>& overrides = {}) {
    TypeEntry result{std::move(baseRecord), {}};
    for (const auto& change : overrides) {
        // If a level appears twice, try_emplace keeps the existing record and the second change is
        // laid over the first.
        auto [level, inserted] = result.levels.try_emplace(change.level, result.base);
        apply(level->second, change);
    }
    return result;
}

// The maxLevel passed to base and the list of upgrades are kept in step by hand: the farm says 4
// and lists levels 2, 3 and 4. Change both together, as the lookup goes by the listed records and
// does not read maxLevel.
std::map<std::int32_t, TypeEntry> makeTable() {
    constexpr auto NOTHING = Currency::NOTHING, FOOD = Currency::FOOD, WOOD = Currency::WOOD,
                   LABOUR = Currency::LABOUR, STONE = Currency::STONE, IRON = Currency::IRON;
    const CurrencyAmount none{};
    const char* blank = "_blank";

    std::map<std::int32_t, TypeEntry> table;
    table[Building::SETTLEMENT] = entry(base(0, 1, 1, 0, NOTHING, {}, none, 1, blank));
    table[Building::FARM] =
        entry(base(2, 0.17, 1, 384, FOOD, amounts({{WOOD, 40}}), none, 4, blank),
              {upgrade(2, 1.75, amounts({{WOOD, 75}, {IRON, 35}}), {WOOD, 0.02}),
               upgrade(3, 2.5, amounts({{STONE, 125}, {IRON, 125}}), {WOOD, 0.05}, {{IRON, 0.025}}),
               upgrade(4, 3.5, amounts({{STONE, 500}, {IRON, 500}}), {STONE, 0.1}, {{IRON, 0.06}})});
    table[Building::CURRENCY_STORE] = entry(base(0, 1, 1, 0, NOTHING, {}, none, 1, blank));
    table[Building::LUMBERJACK] =
        entry(base(2, 0.5, 1, 384, WOOD, {}, none, 4, blank),
              {upgrade(2, 1.75, amounts({{STONE, 50}, {IRON, 25}}), {STONE, 0.02}),
               upgrade(3, 2.5, amounts({{STONE, 125}, {IRON, 125}}), {STONE, 0.05}, {{IRON, 0.05}}),
               upgrade(4, 3.5, amounts({{STONE, 500}, {IRON, 500}}), {STONE, 0.1}, {{IRON, 0.1}})});
    // The base already has a running cost here, and upgrades replace it: level 2 costs 0.2 wood,
    // not 0.3, plus 0.1 stone.
    table[Building::ROAD] =
        entry(base(0, 1, 2, 0, NOTHING, amounts({{WOOD, 100}}), {WOOD, 0.1}, 3, blank),
              {upgrade(2, 4, amounts({{WOOD, 250}, {STONE, 250}}), {WOOD, 0.2}, {{STONE, 0.1}}),
               upgrade(3, 10, amounts({{STONE, 500}, {IRON, 500}}), {WOOD, 0.25}, {{STONE, 0.2}})});
    table[Building::STABLE] = entry(base(1, 2.5, 1, 384, LABOUR, amounts({{WOOD, 100}}), {WOOD, 0.01}, 1, blank));
    table[Building::MINE] =
        entry(base(2, 1, 1, 384, IRON, amounts({{WOOD, 100}}), none, 3, "special_efficiency_coldness"),
              {upgrade(2, 1.75, amounts({{WOOD, 250}, {STONE, 125}}), {WOOD, 0.15}),
               upgrade(3, 2.5, amounts({{WOOD, 500}, {STONE, 375}}), {WOOD, 0.3})});
    table[Building::QUARRY] =
        entry(base(2, 1, 1, 384, STONE, amounts({{WOOD, 100}}), none, 3, "special_efficiency_dryness"),
              {upgrade(2, 1.75, amounts({{WOOD, 250}, {IRON, 125}}), {IRON, 0.05}),
               upgrade(3, 2.5, amounts({{WOOD, 500}, {IRON, 375}}), {IRON, 0.1})});
    table[Building::TEMPLE] = entry(base(2, 4, 1, 0, NOTHING, amounts({{WOOD, 500}, {STONE, 500}, {IRON, 500}}), none,
                                         1, "special_efficiency_height"));
    table[Building::PORT] = entry(
        base(2, 1, 1, 0, NOTHING, amounts({{WOOD, 250}, {STONE, 250}}), none, 1, "special_efficiency_deep_water"));
    table[Building::MILL] = entry(
        base(2, 1, 1, 1200, NOTHING, amounts({{WOOD, 250}, {STONE, 250}}), none, 1, "special_efficiency_hydro"));
    return table;
}

} // namespace

const BuildingConfig& buildingConfig(Building::Type type, std::int32_t level) {
    // Initialisation of a function's static runs once even if two threads make the first call
    // together.
    static const std::map<std::int32_t, TypeEntry> table = makeTable();
    static const BuildingConfig unknown;

    const auto found = table.find(type);
    if (found == table.end()) {
        Util::assertTrue(false, "Building type not found", "Games/Components/SettleScenario/Config", 376);
        // The report may return, and found must not be dereferenced at the end of the map.
        return unknown;
    }
    const auto& levels = found->second.levels;
    const auto atLevel = levels.find(level);
    // A level past the maximum falls back to the base, not to the highest level: farm level 5
    // yields multiplier 1, while level 4 yields 3.5.
    return atLevel == levels.end() ? found->second.base : atLevel->second;
}

} // namespace Games::Components::SettleScenario
