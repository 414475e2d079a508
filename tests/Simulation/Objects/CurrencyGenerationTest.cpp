/*
 * Runs the currency system on small settlement worlds and compares the efficiency lines and
 * treasury flows it leaves behind with amounts worked out by hand. A test places a root and
 * buildings, sets the terrain and the treasury, calls the run and then reads the results. The
 * treasury carries state from one run to the next: the labour booked as positive by one run is the
 * supply of the following one, and the food delta steers growth. Values a test writes there before
 * a run therefore stand for the result of an earlier run.
 */
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Objects/SettlementWorld.h"
#include "Simulation/Objects/SoftChecks.h"
#include "Simulation/Objects/Systems/CurrencyRun.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Simulation::Objects;
using Components::Building;
using Components::Currency;
using Components::EfficiencyLine;
using Systems::GeneratesCurrency;
namespace BiomeIds = Simulation::Data::Layers::BiomeIds;

// What a cell of temperate grassland gives a farm.
constexpr double grasslandFood = 0.5;

// Compares a whole line, with a small tolerance on its three numbers but exactly on its flag and
// currency; the label tells which line failed when a test checks several.
void expectLine(const EfficiencyLine& line, EfficiencyLine expected, const char* what) {
    EXPECT_NEAR(line.value1, expected.value1, 1e-9) << what;
    EXPECT_NEAR(line.value2, expected.value2, 1e-9) << what;
    EXPECT_NEAR(line.efficiency, expected.efficiency, 1e-9) << what;
    EXPECT_EQ(line.valid, expected.valid) << what;
    EXPECT_EQ(line.currency, expected.currency) << what;
}

// The three vectors run in parallel: index i is the same farm in each, so they need equal lengths.
struct LabourCase {
    const char* name;
    double supply;
    // Farms (table labour 2) this far from the settlement need 2 x max(distance / 100, 1).
    std::vector<double> distances;
    std::vector<bool> previews;
    std::vector<double> allocated;
};

class LabourAllocation : public ::testing::TestWithParam<LabourCase> {};

// With needs 2, 4 and 8 and a supply of 10, an equal share is 3.33, so the first farm takes its 2.
// The remaining 8 makes 4 for each of the others, which meets the second need and half of the
// third. Results stay with their own farm even when the needs are not listed in rising order, as
// the case with distances 400, 0, 200 shows.
TEST_P(LabourAllocation, SmallNeedsAreMetFirstAndTheRestShareEqually) {
    SettlementWorld world;
    std::vector<Entities::Entity> farms;
    for (std::size_t i = 0; i < GetParam().distances.size(); ++i) {
        farms.push_back(world.addBuilding(Building::FARM, {8, 8}, 0, GetParam().previews[i]));
        world.building(farms.back()).distanceToSettlement = GetParam().distances[i];
    }
    auto& entities = world.registry.entities;
    GeneratesCurrency::allocateLabour(entities, farms, GetParam().supply, false);
    // The second pass is for the previews and must leave the placed farms alone. With a supply of
    // 4 and two needs of 4, the placed farm keeps its 4, while the preview shows 2, its share if
    // both had to be staffed.
    GeneratesCurrency::allocateLabour(entities, farms, GetParam().supply, true);
    for (std::size_t i = 0; i < farms.size(); ++i)
        EXPECT_DOUBLE_EQ(world.building(farms[i]).allocatedLabour, GetParam().allocated[i]) << "farm " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Supplies, LabourAllocation,
    ::testing::Values(
        LabourCase{"TenForTwoFourEight", 10, {0, 200, 400}, {false, false, false}, {2, 4, 4}},
        LabourCase{"NoneToShare", 0, {0, 200, 400}, {false, false, false}, {0, 0, 0}},
        LabourCase{"PlentyFillsEveryNeed", 100, {400, 0, 200}, {false, false, false}, {8, 2, 4}},
        LabourCase{"EqualNeedsSplitEvenly", 6, {200, 200}, {false, false}, {3, 3}},
        // Placed buildings are staffed first; a preview shows what it would get among all of them.
        LabourCase{"PreviewsDoNotTakeFromPlaced", 4, {200, 200}, {false, true}, {4, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// A settlement whose people did nothing last run, beside the buildings under test.
class Economy : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no treasury or building carries over. The
    // settlement stands well away from the small farms so that it does not get in their way, and a
    // run needs it to compute any lines.
    Economy() {
        world.addRoot();
        settlement = world.addBuilding(Building::SETTLEMENT, {60, 60});
        world.setBiomes(BiomeIds::temperateGrassland);
    }
    void run() { GeneratesCurrency::run(world.registry); }

    SettlementWorld world;
    Entities::Entity settlement;
};

TEST_F(Economy, FarmHarvestsEachCellInItsHalfOpenCircle) {
    const auto farm = world.addBuilding(Building::FARM, {20.5f, 20.5f});
    // The supply covers the farm's need of 2, so labour does not reduce the output and both values
    // of the production line are equal.
    world.treasury().positive[Currency::LABOUR] = 10.0;
    run();
    // Radius 2 on cells of one unit: rows and columns -2 to +1 around the
    // centre, within the radius: 1 + 3 + 4 + 3 cells.
    EXPECT_EQ(world.registry.entities.get<GeneratesCurrency>(farm).cells.size(), 11u);
    // 11 cells x 0.5 food = 5.5, and 5.5 x 0.0025 x 0.17 gives about 0.0023375.
    const double production = 11.0 * grasslandFood * double(0.0025f) * 0.17;
    expectLine(world.efficiency(farm).production, {production, production, 1.0, true, Currency::FOOD}, "production");
    EXPECT_NEAR(world.treasury().positive[Currency::FOOD], production, 1e-9);
}

// The farm gets 0 of the 2 labour it needs, so its labour efficiency is 0, and as the multiplier
// is a product, that alone brings the output to 0. The settlement must not depend on labour in the
// same way: with an empty supply nothing could ever start. Its 100 people give 6.6, booked as
// positive.
TEST_F(Economy, WithoutLabourBuildingsProduceNothingButTheSettlementStillWorks) {
    const auto farm = world.addBuilding(Building::FARM, {20, 20});
    world.treasury().store[Currency::PEOPLE] = 100.0;
    run();
    expectLine(world.efficiency(farm).labour, {0, 2, 0, true, Currency::NOTHING}, "labour");
    EXPECT_EQ(world.efficiency(farm).multiplier(), 0.0);
    EXPECT_EQ(world.efficiency(farm).production.value2, 0.0);
    // Next run's supply.
    EXPECT_NEAR(world.treasury().positive[Currency::LABOUR], 6.6, 1e-12);
    expectLine(world.efficiency(settlement).production, {6.6, 6.6, 1.0, true, Currency::LABOUR}, "settlement");
}

// The sums count harvested cells, which the test turns into production by multiplying with the
// yield of one cell.
struct ClaimCase {
    const char* name;
    int firstPriority;
    int secondPriority;
    double firstSum;
    double secondSum;
};

// Economy is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class SharedCells : public Economy, public ::testing::WithParamInterface<ClaimCase> {};

// The centres lie one unit apart, so 7 of the 11 cells are in both circles and a cell is harvested
// by one farm only. The farm with the lower priority number keeps all 11, and the other is left
// with 11 - 7 = 4, whichever was built first. There is no labour here, so the check uses value1,
// which holds the yield before the multiplier.
TEST_P(SharedCells, LowerPriorityHarvestsTheCellsBothReach) {
    const auto first = world.addBuilding(Building::FARM, {20.5f, 20.5f}, GetParam().firstPriority);
    const auto second = world.addBuilding(Building::FARM, {21.5f, 20.5f}, GetParam().secondPriority);
    run();
    const double perCell = grasslandFood * double(0.0025f) * 0.17;
    EXPECT_NEAR(world.efficiency(first).production.value1, GetParam().firstSum * perCell, 1e-9);
    EXPECT_NEAR(world.efficiency(second).production.value1, GetParam().secondSum * perCell, 1e-9);
}

// The two circles of 11 cells share 7.
INSTANTIATE_TEST_SUITE_P(Priorities, SharedCells,
                         ::testing::Values(ClaimCase{"FirstBuiltFirst", 1, 2, 11, 4},
                                           ClaimCase{"LaterBuiltFirst", 5, 2, 4, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 0.0025 a cell, 400 cells of iron 1.0 already make 1.0, and the 1250 or so in this circle
// would make more than 3. The count of cells is checked first, since the cap proves nothing unless
// the circle really goes past it.
TEST_F(Economy, MineOutputIsCappedBeforeItsFactor) {
    world.setBiomes(BiomeIds::bareRock); // iron 1.0 a cell
    const auto mine = world.addBuilding(Building::MINE, {32, 32});
    world.building(mine).radius = 20.0; // some 1250 cells: far past the cap of 400
    run();
    EXPECT_GT(world.registry.entities.get<GeneratesCurrency>(mine).cells.size(), 400u);
    EXPECT_DOUBLE_EQ(world.efficiency(mine).production.value1, 1.0);
}

// Each pair holds a biome id and its weight out of 255; perCell is the expected food yield of a
// cell once both pairs are added.
struct WeightCase {
    const char* name;
    std::array<std::uint8_t, 2> first;
    std::array<std::uint8_t, 2> second;
    float perCell;
};

class BiomeWeights : public Economy, public ::testing::WithParamInterface<WeightCase> {};

// Forest at 51 / 255 = 0.2 gives 0.7 x 0.2 = 0.14, and grassland at 128 / 255 gives about 0.251,
// together about 0.391. Jungle and grassland at full weight would reach 1.5 and are held at 1. Ids
// past the yield table count as zero, whatever their weight.
TEST_P(BiomeWeights, BothRowsAddTheirWeightedYieldUpToOneACell) {
    world.setBiomes([](glm::ivec2) { return GetParam().first; }, GetParam().second);
    const auto farm = world.addBuilding(Building::FARM, {20.5f, 20.5f});
    run();
    EXPECT_NEAR(world.efficiency(farm).production.value1, 11.0 * GetParam().perCell * double(0.0025f) * 0.17, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, BiomeWeights,
    ::testing::Values(WeightCase{"ForestAndGrassland",
                                 {BiomeIds::temperateForest, 51},
                                 {BiomeIds::temperateGrassland, 128},
                                 0.7f * (51 / 255.0f) + 0.5f * (128 / 255.0f)},
                      WeightCase{"FullOfBothIsCapped", {BiomeIds::jungle, 255}, {BiomeIds::temperateGrassland, 255}, 1.0f},
                      WeightCase{"BiomesPastTheTableYieldNothing", {16, 255}, {200, 255}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// What is eaten is given as a positive number here, while the treasury books it as a negative
// flow.
struct PeopleCase {
    const char* name;
    double people;
    double labour;
    double mana;
    double foodEaten;
};

class SettlementPeople : public ::testing::TestWithParam<PeopleCase> {};

// Labour is 0.066 a head up to 500 people, giving 33, and then rises more slowly: 600 give 39.468,
// not 39.6. Mana starts from x = 0.0015 a head and moves toward log(1 + x) as the population nears
// 1000, so 3000 people give log(5.5). Food eaten matches one for each hundred people less one, and
// none for the first hundred. The functions are checked alone and then through a run, so that both
// ways must agree.
TEST_P(SettlementPeople, WorkPrayAndEatByTheirNumber) {
    EXPECT_NEAR(GeneratesCurrency::labourFromPeople(GetParam().people), GetParam().labour, 1e-9);
    EXPECT_NEAR(GeneratesCurrency::manaFromPeople(GetParam().people), GetParam().mana, 1e-6);

    SettlementWorld world;
    world.addRoot();
    world.treasury().store[Currency::PEOPLE] = GetParam().people;
    world.treasury().store[Currency::FOOD] = 500.0;
    world.addBuilding(Building::SETTLEMENT, {8, 8});
    GeneratesCurrency::run(world.registry);
    EXPECT_NEAR(world.treasury().positive[Currency::LABOUR], GetParam().labour, 1e-9);
    EXPECT_NEAR(world.treasury().positive[Currency::MANA], GetParam().mana, 1e-6);
    EXPECT_NEAR(world.treasury().negative[Currency::FOOD], -GetParam().foodEaten, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Populations, SettlementPeople,
    ::testing::Values(PeopleCase{"None", 0, 0, 0, 0},
                      PeopleCase{"Hundred", 100, 6.6, 0.15 + 0.1 * (std::log(1.15) - 0.15), 0},
                      PeopleCase{"FiveHundred", 500, 33, 0.75 + 0.5 * (std::log(1.75) - 0.75), 4},
                      PeopleCase{"SixHundred", 600, 39.468, 0.9 + 0.6 * (std::log(1.9) - 0.9), 5},
                      PeopleCase{"ThreeThousand", 3000, 132, std::log(5.5), 29}),
    [](const auto& info) { return std::string(info.param.name); });

// The delta and the store are what the run finds in the treasury; growth is the flow of people it
// should book.
struct GrowthCase {
    const char* name;
    double foodDelta;
    double foodStore;
    double growth;
};

class PeopleGrowth : public ::testing::TestWithParam<GrowthCase> {};

// A hundred people grow by at most 0.1 + 0.002 x 100 = 0.3, so a surplus of 5 gives 0.3 and one of
// 0.2 gives 0.2. A deficit stops growth while food is in store, and costs people, here 1, once the
// store is empty. The food delta has to be set before the run, which reads it and then writes its
// own.
TEST_P(PeopleGrowth, FollowsTheFoodSurplusAndShrinksOnlyWhenTheFoodIsGone) {
    SettlementWorld world;
    world.addRoot();
    world.treasury().store[Currency::PEOPLE] = 100.0;
    world.treasury().store[Currency::FOOD] = GetParam().foodStore;
    world.treasury().overallDelta[Currency::FOOD] = GetParam().foodDelta;
    world.addBuilding(Building::SETTLEMENT, {8, 8});
    GeneratesCurrency::run(world.registry);
    EXPECT_NEAR(world.treasury().positive[Currency::PEOPLE], GetParam().growth, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Surpluses, PeopleGrowth,
                         ::testing::Values(GrowthCase{"AtMostTheNaturalRate", 5, 10, 0.3},
                                           GrowthCase{"AtMostTheSurplus", 0.2, 10, 0.2},
                                           GrowthCase{"DeficitWithFoodLeft", -1, 10, 0},
                                           GrowthCase{"DeficitWithoutFood", -1, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TreasuryUpdate, FlowsScaleWithTheStepAndStoresStayWithinTheirCaps) {
    SettlementWorld world;
    world.addRoot();
    auto& treasury = world.treasury();
    treasury.store[Currency::PEOPLE] = 600.0;
    treasury.store[Currency::FOOD] = 100.0;
    treasury.store[Currency::MANA] = 2500.0;
    treasury.store[Currency::WOOD] = 0.0;
    treasury.store[Currency::LABOUR] = 5000.0;
    // The surplus of 10 is larger than the natural growth of 1.3, so the latter sets the rate.
    treasury.overallDelta[Currency::FOOD] = 10.0;
    world.addBuilding(Building::SETTLEMENT, {8, 8});
    world.addBuilding(Building::STABLE, {30, 30}); // no labour yet: pays its wood and stands idle
    // At this time scale a run covers 2 / 60 of a second, by which the flows to the stores are
    // multiplied.
    world.registry.timeScale = 2.0;
    GeneratesCurrency::run(world.registry);

    // People grow by min(0.1 + 1.2, 10) a second; 600 eat 5 food a second; the stable's 0.01 wood and 1 labour.
    EXPECT_NEAR(treasury.store[Currency::PEOPLE], 600.0 + 1.3 * 2.0 / 60.0, 1e-9);
    EXPECT_NEAR(treasury.store[Currency::FOOD], 100.0 - 5.0 * 2.0 / 60.0, 1e-9);
    // Mana is produced in this run but the store is already full, and the stable's wood cost meets
    // an empty store, which does not go below zero.
    EXPECT_EQ(treasury.store[Currency::MANA], 2500.0);
    EXPECT_EQ(treasury.store[Currency::WOOD], 0.0);
    // Labour is a rate: the store shows this run's net labour.
    EXPECT_NEAR(treasury.store[Currency::LABOUR], 39.468 - 1.0, 1e-9);
    // The delta is the plain sum of both flows and does not depend on the time scale or on the
    // caps applied to the stores.
    for (std::size_t c = 0; c < Currency::typeCount; ++c)
        EXPECT_DOUBLE_EQ(treasury.overallDelta.amounts[c], treasury.positive.amounts[c] + treasury.negative.amounts[c]);
}

// Without a root the run leaves the farm's 3 food untouched. With a root but no settlement it gets
// as far as resetting the farm's takings to 0, then stops: the store keeps its 7 and no efficiency
// line becomes valid.
TEST(TreasuryUpdate, NoTreasuryChangesNothingAndNoSettlementOnlyClearsTheBuildingsTakings) {
    SettlementWorld world;
    const auto farm = world.addBuilding(Building::FARM, {8, 8});
    world.registry.entities.get<Currency>(farm)[Currency::FOOD] = 3.0;
    GeneratesCurrency::run(world.registry);
    EXPECT_EQ(world.registry.entities.get<Currency>(farm)[Currency::FOOD], 3.0);

    world.addRoot();
    world.treasury().store[Currency::FOOD] = 7.0;
    GeneratesCurrency::run(world.registry);
    EXPECT_EQ(world.registry.entities.get<Currency>(farm)[Currency::FOOD], 0.0);
    EXPECT_EQ(world.treasury().store[Currency::FOOD], 7.0);
    EXPECT_FALSE(world.efficiency(farm).level.valid);
}

// Both kinds are passed over before any line is computed or layer subscribed. A farm that took
// part would book at least 2 labour as negative, so the zero also shows that neither was charged.
TEST_F(Economy, DisabledAndRemovedBuildingsAreLeftAsTheyWere) {
    const auto disabled = world.addBuilding(Building::FARM, {20, 20});
    world.building(disabled).enabled = false;
    const auto removed = world.addBuilding(Building::FARM, {40, 40});
    world.registry.entities.get<Components::Meta>(removed).removed = true;
    run();
    for (const auto entity : {disabled, removed}) {
        EXPECT_FALSE(world.efficiency(entity).level.valid);
        EXPECT_TRUE(world.registry.entities.get<GeneratesCurrency>(entity).subscriptions.empty());
    }
    EXPECT_EQ(world.treasury().negative[Currency::LABOUR], 0.0);
}

// The stable's upkeep, labour cost and output are all worked out, with 5 labour on hand for its
// need of 1, so the player could be shown what it would do. None of the costs may reach the
// treasury before the building is really placed.
TEST_F(Economy, PreviewsGetTheirLinesButAddNoAmounts) {
    const auto preview = world.addBuilding(Building::STABLE, {20, 20}, 0, true);
    world.treasury().positive[Currency::LABOUR] = 5.0;
    run();
    expectLine(world.efficiency(preview).upkeepCost1, {-0.01, -0.01, 1, true, Currency::WOOD}, "upkeep");
    expectLine(world.efficiency(preview).distance, {-1, -1, 1, true, Currency::LABOUR}, "distance");
    EXPECT_GT(world.efficiency(preview).production.value2, 0.0);
    EXPECT_EQ(world.treasury().negative[Currency::WOOD], 0.0);
    EXPECT_EQ(world.treasury().negative[Currency::LABOUR], 0.0);
}

// Both biome rows come first, followed by the layer behind the special line of the type; a farm
// has no third one. The order counts, because the keys are compared by index.
TEST_F(Economy, BuildingsSubscribeToTheLayersTheyRead) {
    const std::pair<Building::Type, std::vector<std::pair<std::string, int>>> cases[] = {
        {Building::FARM, {{"biome", 0}, {"biome", 1}}},
        {Building::MINE, {{"biome", 0}, {"biome", 1}, {"temperature", 0}}},
        {Building::QUARRY, {{"biome", 0}, {"biome", 1}, {"rainfall", 2}}},
        {Building::MILL, {{"biome", 0}, {"biome", 1}, {"water", 1}}}};
    for (const auto& [type, layers] : cases) {
        const auto entity = world.addBuilding(type, {10, 10});
        run();
        const auto& subscriptions = world.registry.entities.get<GeneratesCurrency>(entity).subscriptions;
        ASSERT_EQ(subscriptions.size(), layers.size()) << Building::typeName(type);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            EXPECT_EQ(subscriptions[i].getKey(), (DataKey{layers[i].first, 0, layers[i].second, glm::ivec2(0)}))
                << Building::typeName(type);
        }
    }
}

// The terrain function prepares the one layer its case is about; an empty one stands for a layer
// that has not arrived.
struct SpecialCase {
    const char* name;
    Building::Type type;
    std::function<void(SettlementWorld&)> terrain;
    EfficiencyLine expected;
};

class SpecialLine : public ::testing::TestWithParam<SpecialCase> {};

// The terrain is set after the building is placed but before the run, which is when the condition
// is read. A mine at 8 degrees works at half and at 40 not at all; a missing temperature layer
// counts as -999, a valid line with efficiency 0. A mill without its water layer instead gets an
// invalid line, which leaves the multiplier alone.
TEST_P(SpecialLine, ReadsTheTerrainConditionOfItsType) {
    SettlementWorld world;
    world.addRoot();
    world.addBuilding(Building::SETTLEMENT, {1, 1});
    const auto building = world.addBuilding(GetParam().type, {32, 32});
    GetParam().terrain(world);
    GeneratesCurrency::run(world.registry);
    expectLine(world.efficiency(building).special, GetParam().expected, GetParam().name);
}

const float tenth = 0.1f;

INSTANTIATE_TEST_SUITE_P(
    Conditions, SpecialLine,
    ::testing::Values(
        SpecialCase{"MineInTheCold", Building::MINE,
                    [](SettlementWorld& w) { w.setLayer("temperature", 0, std::array<std::uint8_t, 2>{0, 144}); },
                    {8, 0, 0.5, true, Currency::NOTHING}},
        SpecialCase{"MineInTheHeat", Building::MINE,
                    [](SettlementWorld& w) { w.setLayer("temperature", 0, std::array<std::uint8_t, 2>{0, 208}); },
                    {40, 0, 0, true, Currency::NOTHING}},
        SpecialCase{"MineBeforeItsLayer", Building::MINE, [](SettlementWorld&) {},
                    {-999, 0, 0, true, Currency::NOTHING}},
        SpecialCase{"QuarryInTheDry", Building::QUARRY,
                    [](SettlementWorld& w) { w.setLayer("rainfall", 2, std::array<std::uint16_t, 2>{0, 9}); },
                    {0, 0, 1, true, Currency::NOTHING}},
        SpecialCase{"QuarryInTheRain", Building::QUARRY,
                    [](SettlementWorld& w) { w.setLayer("rainfall", 2, std::array<std::uint16_t, 2>{65535, 0}); },
                    {1, 0, 0, true, Currency::NOTHING}},
        SpecialCase{"TempleHalfwayUp", Building::TEMPLE,
                    [](SettlementWorld& w) { w.setGround([](glm::ivec2) { return glm::vec2(900, 0); }); },
                    {0.5, 0, 0.5, true, Currency::NOTHING}},
        SpecialCase{"TempleInTheLowlands", Building::TEMPLE,
                    [](SettlementWorld& w) { w.setGround([](glm::ivec2) { return glm::vec2(150, 0); }); },
                    {0, 0, 0, true, Currency::NOTHING}},
        // Channel 1 flows along the column: 32 cells of 2.
        SpecialCase{"MillOnAStream", Building::MILL,
                    [](SettlementWorld& w) { w.setLayer("water", 1, std::array<float, 4>{0.5f, 2.0f, 0, 0}); },
                    {double(tenth) * 64, 0, double(tenth) * 64, true, Currency::NOTHING}},
        SpecialCase{"MillBeforeItsLayer", Building::MILL, [](SettlementWorld&) {},
                    {0, 0, 1, false, Currency::NOTHING}}),
    [](const auto& info) { return std::string(info.param.name); });

// The farm produces food in each case, so configured decides whether the mill's currency matches
// it.
struct MillCase {
    const char* name;
    Components::Currency::Type configured;
    bool enabled;
    bool preview;
    glm::vec2 farmAt;
    bool boosted;
};

class MillBoost : public Economy, public ::testing::WithParamInterface<MillCase> {};

// A mill boosts only buildings that produce its configured currency, and it must be enabled; being
// a preview does not stop it. Where no mill applies, the line stays invalid and so is no factor in
// the farm's multiplier.
TEST_P(MillBoost, ReachesBuildingsOfItsCurrencyWithinTheMillsRadius) {
    const auto mill = world.addBuilding(Building::MILL, {10, 10}, 0, GetParam().preview);
    world.building(mill).configuredCurrency = GetParam().configured;
    world.building(mill).enabled = GetParam().enabled;
    const auto farm = world.addBuilding(Building::FARM, GetParam().farmAt);
    run();
    // The mill's own lines were fresh: multiplier 1, boost 2.
    if (GetParam().boosted)
        expectLine(world.efficiency(farm).mill, {2, 0, 2, true, Currency::NOTHING}, "mill");
    else
        EXPECT_FALSE(world.efficiency(farm).mill.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Mills, MillBoost,
    ::testing::Values(MillCase{"FoodMillNearAFarm", Currency::FOOD, true, false, {40, 40}, true},
                      MillCase{"PreviewMillBoostsToo", Currency::FOOD, true, true, {40, 40}, true},
                      MillCase{"DisabledMillDoesNot", Currency::FOOD, false, false, {40, 40}, false},
                      MillCase{"WoodMillLeavesFarms", Currency::WOOD, true, false, {40, 40}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The reach is 1200 with the end left out: a farm at 1199.5 is boosted, one at exactly 1200 is
// not.
TEST(MillBoostReach, EndsAtTheRadiusOfTheFirstMillLevel) {
    SettlementWorld world;
    world.addRoot();
    world.addBuilding(Building::SETTLEMENT, {1, 1});
    world.addBuilding(Building::MILL, {0, 0});
    const auto near = world.addBuilding(Building::FARM, {0, 1199.5f});
    const auto far = world.addBuilding(Building::FARM, {0, 1200});
    GeneratesCurrency::run(world.registry);
    EXPECT_TRUE(world.efficiency(near).mill.valid);
    EXPECT_FALSE(world.efficiency(far).mill.valid);
}

// On a cost line, value1 is the base, efficiency the factor and value2 their product. At distance
// 250 the farm's 2 labour become 2 x 2.5 = 5, and a road of length 300 pays 0.1 x 3 = 0.3 wood.
// The treasury sums the buildings: 0.05 + 0.3 = 0.35 wood. A road needs no labour, so its distance
// line stays invalid.
TEST_F(Economy, UpkeepAndLabourCostsAreBookedOnTheirLines) {
    const auto farm = world.addBuilding(Building::FARM, {20, 20});
    world.building(farm).level = 3;
    world.building(farm).distanceToSettlement = 250.0;
    const auto road = world.addBuilding(Building::ROAD, {30, 30});
    world.registry.entities.get<Components::Road>(road).uniquePathLength = 300.0;
    run();
    const auto& farmLines = world.efficiency(farm);
    expectLine(farmLines.upkeepCost1, {-0.05, -0.05, 1, true, Currency::WOOD}, "farm upkeep 1");
    expectLine(farmLines.upkeepCost2, {-0.025, -0.025, 1, true, Currency::IRON}, "farm upkeep 2");
    expectLine(farmLines.distance, {-2, -5, 2.5, true, Currency::LABOUR}, "farm distance");
    expectLine(farmLines.level, {3, 4, 2.5, true, Currency::NOTHING}, "farm level");
    const auto& roadLines = world.efficiency(road);
    expectLine(roadLines.upkeepCost1, {-0.1, -0.3, 3, true, Currency::WOOD}, "road upkeep 1");
    expectLine(roadLines.upkeepCost2, {0, 0, 1, false, Currency::NOTHING}, "road upkeep 2");
    EXPECT_FALSE(roadLines.distance.valid);
    EXPECT_NEAR(world.treasury().negative[Currency::WOOD], -0.35, 1e-12);
    EXPECT_NEAR(world.treasury().negative[Currency::IRON], -0.025, 1e-12);
    EXPECT_NEAR(world.treasury().negative[Currency::LABOUR], -5, 1e-12);
}

// Income of 1 against costs of 4 with an empty store pays 1 / 4 of the upkeep, so of the farm's
// 0.02 wood only 0.005 is covered.
TEST_F(Economy, UnpaidUpkeepLowersTheBuildingsEfficiency) {
    const auto farm = world.addBuilding(Building::FARM, {20, 20});
    world.building(farm).level = 2;
    auto& treasury = world.treasury();
    treasury.store[Currency::WOOD] = 0.0;
    treasury.positive[Currency::WOOD] = 1.0;
    treasury.negative[Currency::WOOD] = -4.0;
    treasury.overallDelta[Currency::WOOD] = -3.0;
    run(); // books the farm's upkeep line
    // The first run has replaced these flows with its own, so the shortage must be set up again
    // before the second run, which applies it to the upkeep line booked by the first.
    treasury.store[Currency::WOOD] = 0.0;
    treasury.positive[Currency::WOOD] = 1.0;
    treasury.negative[Currency::WOOD] = -4.0;
    treasury.overallDelta[Currency::WOOD] = -3.0;
    run();
    // A quarter of the wood upkeep could be paid.
    expectLine(world.efficiency(farm).upkeepEfficiency, {-0.005, -0.02, 0.25, true, Currency::NOTHING}, "upkeep");
}

TEST(YieldTable, HoldsTheBiomesHarvestAndReportsLookupsOutsideIt) {
    struct Case {
        int currency;
        int biome;
        float yield;
    };
    for (const Case& c : {Case{Currency::FOOD, BiomeIds::temperateGrassland, 0.5f},
                          Case{Currency::FOOD, BiomeIds::jungle, 1.0f},
                          Case{Currency::FOOD, BiomeIds::glacier, 0.0f},
                          Case{Currency::FOOD, BiomeIds::shallows, 0.0f},
                          Case{Currency::WOOD, BiomeIds::temperateForest, 0.55f},
                          Case{Currency::WOOD, BiomeIds::borealForest, 1.0f},
                          Case{Currency::WOOD, BiomeIds::temperateGrassland, 0.0f},
                          Case{Currency::LABOUR, BiomeIds::desertWoodland, 2.0f},
                          Case{Currency::LABOUR, BiomeIds::barren, 0.0f},
                          Case{Currency::STONE, BiomeIds::bareRock, 1.0f},
                          Case{Currency::IRON, BiomeIds::bareRock, 1.0f},
                          Case{Currency::IRON, BiomeIds::temperateForest, 0.0f},
                          Case{Currency::GOLD, BiomeIds::desertWoodland, 0.0f}})
        EXPECT_FLOAT_EQ(GeneratesCurrency::yield(c.currency, c.biome), c.yield)
            << Currency::names[std::size_t(c.currency)] << " on " << BiomeIds::nameOf(c.biome);
    // Currency 9 is one past IRON, the last, and BiomeIds::count is one past the last biome. Each
    // lookup answers 0 and leaves its own message, so the two bounds are seen to be checked
    // separately.
    EXPECT_EQ(GeneratesCurrency::yield(9, BiomeIds::glacier), 0.0f);
    EXPECT_TRUE(softCheckReported("currency out of bounds"));
    EXPECT_EQ(GeneratesCurrency::yield(Currency::FOOD, BiomeIds::count), 0.0f);
    EXPECT_TRUE(softCheckReported("biome out of bounds"));
}

} // namespace
