/*
 * Checks the building config table through its lookup, buildingConfig. One parameterised test
 * compares a row of expected values with the record returned for that row's type and level, and
 * two suites feed it: level 1 records and higher levels. Two plain tests then cover what the
 * lookup gives for a level or a type it has no record for. They rely on the lookup returning
 * references, so that a shared record shows as an equal address, and on the list of assert texts
 * that the process collects.
 */
#include "Simulation/Objects/Settlement/Config.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Games::Components::SettleScenario::buildingConfig;
using Games::Components::SettleScenario::BuildingConfig;
using Simulation::Objects::Components::Building;
using Simulation::Objects::Components::Currency;

constexpr auto NOTHING = Currency::NOTHING, FOOD = Currency::FOOD, WOOD = Currency::WOOD, LABOUR = Currency::LABOUR,
               STONE = Currency::STONE, IRON = Currency::IRON;

struct Upkeep {
    Currency::Type currency;
    double amount;
};

// Rows fill this by position, so the field order here is the order of the values in the suites
// below. Four doubles stand side by side, and swapping two of them would still compile. The name
// becomes the end of the test's name, so it must be unique within its suite and hold only letters,
// digits and underscores.
struct RecordCase {
    const char* name;
    Building::Type type;
    int level;
    double labour, production, levelMultiplier, radius;
    Currency::Type currency;
    // Lists just the currencies that have a price. The test takes a missing one as zero, so an
    // empty map states that the building is free.
    std::map<Currency::Type, double> cost;
    Upkeep upkeep1, upkeep2;
    int maxLevel;
    std::string specialEfficiency;
};

// Stands for an upkeep slot that is not in use. Both halves are compared, so the table must hold
// NOTHING and an amount of 0 there.
const Upkeep none{NOTHING, 0};

class BuildingTable : public ::testing::TestWithParam<RecordCase> {};

TEST_P(BuildingTable, HoldsTheNumbersOfEveryTypeAndLevel) {
    const auto& expected = GetParam();
    const BuildingConfig& config = buildingConfig(expected.type, expected.level);
    // The double comparisons allow a few units in the last place, so a value such as 0.17 need not
    // match bit for bit.
    EXPECT_DOUBLE_EQ(config.labour, expected.labour);
    EXPECT_DOUBLE_EQ(config.production, expected.production);
    EXPECT_DOUBLE_EQ(config.levelMultiplier, expected.levelMultiplier);
    EXPECT_DOUBLE_EQ(config.radius, expected.radius);
    EXPECT_EQ(config.currency, expected.currency);
    // The amounts are indexed by the currency's enum value, and all nine are checked, so a stray
    // price fails as well as a wrong one. Farm lists only WOOD at 40, so the other eight must read
    // 0.
    for (int c = 0; c < 9; ++c) {
        const auto listed = expected.cost.find(Currency::Type(c));
        EXPECT_DOUBLE_EQ(config.cost.amounts[c], listed == expected.cost.end() ? 0.0 : listed->second)
            << "cost of currency " << c;
    }
    EXPECT_EQ(config.upkeepCost1.currency, expected.upkeep1.currency);
    EXPECT_DOUBLE_EQ(config.upkeepCost1.amount, expected.upkeep1.amount);
    EXPECT_EQ(config.upkeepCost2.currency, expected.upkeep2.currency);
    EXPECT_DOUBLE_EQ(config.upkeepCost2.amount, expected.upkeep2.amount);
    EXPECT_EQ(config.maxLevel, expected.maxLevel);
    EXPECT_EQ(config.specialEfficiency, expected.specialEfficiency);
}

// The text expected in specialEfficiency for buildings that have no special efficiency. It is
// compared by content, since the row turns it into a std::string.
const char* blank = "_blank";

// After name, type and level, the numbers are labour, production, levelMultiplier and radius. The
// Farm row thus reads as labour 2, production 0.17, multiplier 1, radius 384, yielding FOOD for a
// cost of 40 WOOD, with no upkeep and four levels. The last argument names each test after its
// row, so a failure shows the building instead of an index.
INSTANTIATE_TEST_SUITE_P(
    BaseRecords, BuildingTable,
    ::testing::Values(
        RecordCase{"Settlement", Building::SETTLEMENT, 1, 0, 1, 1, 0, NOTHING, {}, none, none, 1, blank},
        RecordCase{"Farm", Building::FARM, 1, 2, 0.17, 1, 384, FOOD, {{WOOD, 40}}, none, none, 4, blank},
        RecordCase{"CurrencyStore", Building::CURRENCY_STORE, 1, 0, 1, 1, 0, NOTHING, {}, none, none, 1, blank},
        RecordCase{"Lumberjack", Building::LUMBERJACK, 1, 2, 0.5, 1, 384, WOOD, {}, none, none, 4, blank},
        RecordCase{"Road", Building::ROAD, 1, 0, 1, 2, 0, NOTHING, {{WOOD, 100}}, {WOOD, 0.1}, none, 3, blank},
        RecordCase{"Stable", Building::STABLE, 1, 1, 2.5, 1, 384, LABOUR, {{WOOD, 100}}, {WOOD, 0.01}, none, 1, blank},
        RecordCase{"Mine", Building::MINE, 1, 2, 1, 1, 384, IRON, {{WOOD, 100}}, none, none, 3,
                   "special_efficiency_coldness"},
        RecordCase{"Quarry", Building::QUARRY, 1, 2, 1, 1, 384, STONE, {{WOOD, 100}}, none, none, 3,
                   "special_efficiency_dryness"},
        RecordCase{"Port", Building::PORT, 1, 2, 1, 1, 0, NOTHING, {{WOOD, 250}, {STONE, 250}}, none, none, 1,
                   "special_efficiency_deep_water"},
        RecordCase{"Temple", Building::TEMPLE, 1, 2, 4, 1, 0, NOTHING, {{WOOD, 500}, {STONE, 500}, {IRON, 500}}, none,
                   none, 1, "special_efficiency_height"},
        RecordCase{"Mill", Building::MILL, 1, 2, 1, 1, 1200, NOTHING, {{WOOD, 250}, {STONE, 250}}, none, none, 1,
                   "special_efficiency_hydro"}),
    [](const auto& info) { return std::string(info.param.name); });

// A level's own record changes only its efficiency, price and running costs;
// everything else is the base's.
INSTANTIATE_TEST_SUITE_P(
    LevelRecords, BuildingTable,
    ::testing::Values(
        RecordCase{"Farm2", Building::FARM, 2, 2, 0.17, 1.75, 384, FOOD, {{WOOD, 75}, {IRON, 35}}, {WOOD, 0.02}, none,
                   4, blank},
        RecordCase{"Farm3", Building::FARM, 3, 2, 0.17, 2.5, 384, FOOD, {{STONE, 125}, {IRON, 125}}, {WOOD, 0.05},
                   {IRON, 0.025}, 4, blank},
        RecordCase{"Farm4", Building::FARM, 4, 2, 0.17, 3.5, 384, FOOD, {{STONE, 500}, {IRON, 500}}, {STONE, 0.1},
                   {IRON, 0.06}, 4, blank},
        RecordCase{"Lumberjack2", Building::LUMBERJACK, 2, 2, 0.5, 1.75, 384, WOOD, {{STONE, 50}, {IRON, 25}},
                   {STONE, 0.02}, none, 4, blank},
        RecordCase{"Lumberjack3", Building::LUMBERJACK, 3, 2, 0.5, 2.5, 384, WOOD, {{STONE, 125}, {IRON, 125}},
                   {STONE, 0.05}, {IRON, 0.05}, 4, blank},
        RecordCase{"Lumberjack4", Building::LUMBERJACK, 4, 2, 0.5, 3.5, 384, WOOD, {{STONE, 500}, {IRON, 500}},
                   {STONE, 0.1}, {IRON, 0.1}, 4, blank},
        RecordCase{"Road2", Building::ROAD, 2, 0, 1, 4, 0, NOTHING, {{WOOD, 250}, {STONE, 250}}, {WOOD, 0.2},
                   {STONE, 0.1}, 3, blank},
        RecordCase{"Road3", Building::ROAD, 3, 0, 1, 10, 0, NOTHING, {{STONE, 500}, {IRON, 500}}, {WOOD, 0.25},
                   {STONE, 0.2}, 3, blank},
        RecordCase{"Mine2", Building::MINE, 2, 2, 1, 1.75, 384, IRON, {{WOOD, 250}, {STONE, 125}}, {WOOD, 0.15}, none,
                   3, "special_efficiency_coldness"},
        RecordCase{"Mine3", Building::MINE, 3, 2, 1, 2.5, 384, IRON, {{WOOD, 500}, {STONE, 375}}, {WOOD, 0.3}, none, 3,
                   "special_efficiency_coldness"},
        RecordCase{"Quarry2", Building::QUARRY, 2, 2, 1, 1.75, 384, STONE, {{WOOD, 250}, {IRON, 125}}, {IRON, 0.05},
                   none, 3, "special_efficiency_dryness"},
        RecordCase{"Quarry3", Building::QUARRY, 3, 2, 1, 2.5, 384, STONE, {{WOOD, 500}, {IRON, 375}}, {IRON, 0.1}, none,
                   3, "special_efficiency_dryness"}),
    [](const auto& info) { return std::string(info.param.name); });

// Levels without a record of their own are served by the base record itself.
TEST(BuildingTableLookup, LevelsWithoutARecordGiveTheBaseRecord) {
    const BuildingConfig& base = buildingConfig(Building::FARM, 1);
    // Farm has records for levels 1 to 4, so these values lie just below, just above and far
    // beyond them. Comparing addresses shows that the very same record comes back, where comparing
    // fields would also accept a copy.
    for (int level : {0, -1, 5, 1000})
        EXPECT_EQ(&buildingConfig(Building::FARM, level), &base) << "level " << level;
    // Level 2 has its own record, which proves that the address check above can tell records
    // apart.
    EXPECT_NE(&buildingConfig(Building::FARM, 2), &base);
    // The fallback also holds for a type whose maxLevel is 1 and which has no higher record at
    // all.
    EXPECT_EQ(&buildingConfig(Building::TEMPLE, 2), &buildingConfig(Building::TEMPLE, 1));
}

// Needs the whole text to be equal, not just its start. The list belongs to the process, so a
// match may stem from an earlier test that caused the same report.
bool reported(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen == text)
            return true;
    return false;
}

TEST(BuildingTableLookup, UnknownTypeIsReportedAndReadsAsAllZero) {
    // Eleven types have base rows above; these two values are expected to match none of them, one
    // from each side of the range.
    for (int type : {11, -1}) {
        const BuildingConfig& config = buildingConfig(Building::Type(type), 1);
        EXPECT_EQ(config.labour, 0.0);
        EXPECT_EQ(config.production, 0.0);
        // Even the multiplier is 0 here, while the base rows hold 1, or 2 for the road.
        EXPECT_EQ(config.levelMultiplier, 0.0);
        EXPECT_EQ(config.radius, 0.0);
        EXPECT_EQ(config.currency, NOTHING);
        for (double amount : config.cost.amounts)
            EXPECT_EQ(amount, 0.0);
        EXPECT_EQ(config.upkeepCost1.currency, NOTHING);
        EXPECT_EQ(config.upkeepCost2.currency, NOTHING);
        EXPECT_EQ(config.maxLevel, 0);
        EXPECT_EQ(config.specialEfficiency, "");
    }
    // Looked up once after the loop, as a text stays in the list once it is reported. The trailing
    // path and number are part of the match, so rewording the message breaks this line.
    EXPECT_TRUE(reported("Building type not found Games/Components/SettleScenario/Config: 376"));
}

} // namespace
