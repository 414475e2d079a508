/*
 * Checks what a building costs, returns and needs, and how an efficiency multiplier is formed,
 * against amounts written out by hand. Each parameterised suite pairs a struct of inputs and
 * expected results with one test body, so a new case is one more row in its list. The components
 * are built directly, without a registry, messages or a treasury, and no state passes from one
 * case to the next. A changed cost table or scaling rule therefore shows up here as a wrong
 * number.
 */
#include "Simulation/Objects/Settlement/Config.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Efficiency.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace Simulation::Objects;
using Components::Building;
using Components::Currency;

using Amounts = std::map<Currency::Type, double>;

// Walks every currency rather than just the listed ones, so a cost appearing in an unexpected
// currency fails too. An empty map therefore means free.
void expectAmounts(const Currency& actual, const Amounts& expected, const char* what) {
    for (std::size_t c = 0; c < Currency::typeCount; ++c) {
        const auto listed = expected.find(Currency::Type(c));
        // The tolerance absorbs rounding, since tenths of a cost have no exact binary form.
        EXPECT_NEAR(actual.amounts[c], listed == expected.end() ? 0.0 : listed->second, 1e-9)
            << what << " in " << Currency::typeName(std::int32_t(c));
    }
}

// The factor is the distance over 100 but never below 1, and the need is that factor times the
// type's base labour. A farm with base 2 at 250 units gives 2.5 and so 5.
struct LabourCase {
    const char* name;
    Building::Type type;
    double distance;
    double factor;
    double need;
};

class LabourNeed : public ::testing::TestWithParam<LabourCase> {};

TEST_P(LabourNeed, GrowsWithTheDistanceBeyondAHundredUnits) {
    Building building;
    building.type = GetParam().type;
    building.distanceToSettlement = GetParam().distance;
    EXPECT_DOUBLE_EQ(building.distanceFactor(), GetParam().factor);
    EXPECT_DOUBLE_EQ(building.labourNeed(), GetParam().need);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Distances, LabourNeed,
                         ::testing::Values(LabourCase{"Near", Building::FARM, 40, 1, 2},
                                           LabourCase{"AtAHundred", Building::FARM, 100, 1, 2},
                                           LabourCase{"TwoAndAHalfHundred", Building::FARM, 250, 2.5, 5},
                                           LabourCase{"ThreeHundred", Building::FARM, 300, 3, 6},
                                           LabourCase{"StableNeedsOne", Building::STABLE, 300, 3, 3},
                                           LabourCase{"SettlementNeedsNone", Building::SETTLEMENT, 900, 9, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// For a farm at level 3 the wood paid over all levels is 40 + 75 = 115, so the refund is half,
// 57.5, and relocation a tenth, 11.5. The level cost covers the current level alone, and the
// upgrade is the next level's cost, empty at the top.
struct CostCase {
    const char* name;
    Building::Type type;
    int level;
    Amounts levelCost;
    Amounts refund;
    Amounts relocation;
    Amounts upgrade;
};

class BuildingCosts : public ::testing::TestWithParam<CostCase> {};

// Refund and relocation are asked both of the component and of the static functions taking type
// and level, which must agree.
TEST_P(BuildingCosts, FollowTheTablesCostsOfEveryLevelReached) {
    const auto& expected = GetParam();
    Building building;
    building.type = expected.type;
    building.level = expected.level;
    expectAmounts(building.levelCost(), expected.levelCost, "level cost");
    expectAmounts(building.refund(), expected.refund, "refund");
    expectAmounts(Building::refundAmounts(expected.type, expected.level), expected.refund, "refund amounts");
    expectAmounts(building.relocationCost(), expected.relocation, "relocation");
    expectAmounts(Building::relocationAmounts(expected.type, expected.level), expected.relocation,
                  "relocation amounts");
    expectAmounts(building.upgradeCost(), expected.upgrade, "upgrade");
}

constexpr auto WOOD = Currency::WOOD, STONE = Currency::STONE, IRON = Currency::IRON;

// Level 0 is an edge case: the level cost already reads as the first level's 40 wood, yet nothing
// is refunded because no level has been reached.
INSTANTIATE_TEST_SUITE_P(
    Levels, BuildingCosts,
    ::testing::Values(
        CostCase{"FarmPlaced", Building::FARM, 1, {{WOOD, 40}}, {{WOOD, 20}}, {{WOOD, 4}}, {{WOOD, 75}, {IRON, 35}}},
        CostCase{"FarmLevel2", Building::FARM, 2, {{WOOD, 75}, {IRON, 35}}, {{WOOD, 57.5}, {IRON, 17.5}},
                 {{WOOD, 11.5}, {IRON, 3.5}}, {{STONE, 125}, {IRON, 125}}},
        CostCase{"FarmLevel3", Building::FARM, 3, {{STONE, 125}, {IRON, 125}},
                 {{WOOD, 57.5}, {STONE, 62.5}, {IRON, 80}},
                 {{WOOD, 11.5}, {STONE, 12.5}, {IRON, 16}}, {{STONE, 500}, {IRON, 500}}},
        CostCase{"FarmAtItsTop", Building::FARM, 4, {{STONE, 500}, {IRON, 500}},
                 {{WOOD, 57.5}, {STONE, 312.5}, {IRON, 330}}, {{WOOD, 11.5}, {STONE, 62.5}, {IRON, 66}}, {}},
        CostCase{"TempleHasOneLevel", Building::TEMPLE, 1, {{WOOD, 500}, {STONE, 500}, {IRON, 500}},
                 {{WOOD, 250}, {STONE, 250}, {IRON, 250}}, {{WOOD, 50}, {STONE, 50}, {IRON, 50}}, {}},
        CostCase{"NoLevelYet", Building::FARM, 0, {{WOOD, 40}}, {}, {}, {{WOOD, 40}}},
        CostCase{"SettlementIsFree", Building::SETTLEMENT, 1, {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares addresses, so config() must return a reference to the table's own record and not a
// copy.
TEST(BuildingConfigOfComponent, IsTheTablesRecordOfItsTypeAndLevel) {
    Building building;
    building.type = Building::ROAD;
    building.level = 2;
    EXPECT_EQ(&building.config(), &Games::Components::SettleScenario::buildingConfig(Building::ROAD, 2));
    EXPECT_EQ(building.labourBase(), 0.0);
}

struct MultiplierCase {
    const char* name;
    std::function<void(Components::Efficiency&)> lines;
    double multiplier;
};

class EfficiencyMultiplier : public ::testing::TestWithParam<MultiplierCase> {};

TEST_P(EfficiencyMultiplier, MultipliesTheValidFactorLinesOnly) {
    Components::Efficiency efficiency;
    GetParam().lines(efficiency);
    EXPECT_DOUBLE_EQ(efficiency.multiplier(), GetParam().multiplier);
}

// Labour, level and mill give 0.5 x 1.75 x 2 = 1.75. A line counts only once its valid flag is
// set, which is why an efficiency of 0.5 alone leaves the multiplier at 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, EfficiencyMultiplier,
    ::testing::Values(
        MultiplierCase{"Fresh", [](Components::Efficiency&) {}, 1.0},
        MultiplierCase{"InvalidLinesDoNotCount", [](Components::Efficiency& e) { e.labour.efficiency = 0.5; }, 1.0},
        MultiplierCase{"FactorsMultiply",
                       [](Components::Efficiency& e) {
                           e.labour = {1, 2, 0.5, true, Currency::NOTHING};
                           e.level = {2, 4, 1.75, true, Currency::NOTHING};
                           e.mill = {2, 0, 2, true, Currency::NOTHING};
                       },
                       1.75},
        MultiplierCase{"ZeroStopsAll",
                       [](Components::Efficiency& e) { e.special = {0, 0, 0, true, Currency::NOTHING}; }, 0.0},
        MultiplierCase{"CostLinesNeverCount",
                       [](Components::Efficiency& e) {
                           // All four lines are valid with an efficiency of 3, so counting even
                           // one would move the result away from 1.
                           for (auto* line : {&e.production, &e.distance, &e.upkeepCost1, &e.upkeepCost2})
                               *line = {-3, -9, 3, true, Currency::WOOD};
                       },
                       1.0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
