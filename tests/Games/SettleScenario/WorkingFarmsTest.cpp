// A farm counts towards "working farms" only when the economy books food
// for it: the real currency run over a small world, its lines handed to the
// scenario's records as the object service's answers hand them.
#include "Games/Components/SettleScenario/Building.h"
#include "Simulation/Objects/SettlementWorld.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"

#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>

namespace {

using Simulation::Objects::Components::Building;
using Simulation::Objects::Components::Currency;
using Simulation::Objects::Systems::GeneratesCurrency;

// The biome that yields the most food and one that yields none, as the
// currency system's own table has them.
std::uint8_t biomeYieldingFood(bool most) {
    std::optional<std::uint8_t> found;
    for (int id = 0; id < 16; ++id) {
        const float food = GeneratesCurrency::yield(Currency::FOOD, id);
        if (most ? (!found || food > GeneratesCurrency::yield(Currency::FOOD, *found)) : (!found && food == 0.0f))
            found = std::uint8_t(id);
    }
    return *found;
}

struct FarmCase {
    const char* name;
    bool fertile;   // the farm's ground yields food
    double labour;  // the labour the settlement supplies this run
    bool disabled;  // switched off by the player
    bool preview;   // still being placed
    bool working;
};

class WorkingFarms : public ::testing::TestWithParam<FarmCase> {};

TEST_P(WorkingFarms, AFarmWorksOnlyWhileItsFoodIsBooked) {
    const FarmCase& c = GetParam();
    ASSERT_GT(GeneratesCurrency::yield(Currency::FOOD, biomeYieldingFood(true)), 0.0f);
    Simulation::Objects::SettlementWorld world;
    world.addRoot();
    world.addBuilding(Building::SETTLEMENT, {60, 60});
    world.setBiomes(biomeYieldingFood(c.fertile));
    world.treasury().positive[Currency::LABOUR] = c.labour;
    const auto farm = world.addBuilding(Building::FARM, {20.5f, 20.5f}, 0, c.preview);
    world.building(farm).enabled = !c.disabled;
    GeneratesCurrency::run(world.registry);

    Games::Components::SettleScenario::Building record({20.5f, 0.0f, 20.5f}, {20, 20}, Building::FARM);
    record.entity = std::uint64_t(farm);
    record.preview = c.preview;
    record.enabled = !c.disabled;
    record.setEfficiency(world.efficiency(farm));
    EXPECT_EQ(record.isWorking(), c.working);
}

INSTANTIATE_TEST_SUITE_P(
    Farms, WorkingFarms,
    ::testing::Values(FarmCase{"OnFertileGroundWithHands", true, 10.0, false, false, true},
                      FarmCase{"OnBarrenGround", false, 10.0, false, false, false},
                      FarmCase{"WithoutHandsToWorkIt", true, 0.0, false, false, false},
                      FarmCase{"SwitchedOff", true, 10.0, true, false, false},
                      FarmCase{"StillBeingPlaced", true, 10.0, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A farm being set down shows on the land whether its ground yields: its
// catchment is green on fertile ground and keeps the building red on barren
// ground, and once set down it is the building red again.
TEST(FertileGround, AFarmBeingPlacedShowsWhetherItsGroundYields) {
    std::map<bool, glm::vec4> shown;
    for (const bool fertile : {true, false}) {
        Simulation::Objects::SettlementWorld world;
        world.addRoot();
        world.addBuilding(Building::SETTLEMENT, {60, 60});
        world.setBiomes(biomeYieldingFood(fertile));
        world.treasury().positive[Currency::LABOUR] = 10.0;
        const auto preview = world.addBuilding(Building::FARM, {20.5f, 20.5f}, 0, true);
        GeneratesCurrency::run(world.registry);
        Games::Components::SettleScenario::Building record({20.5f, 0.0f, 20.5f}, {20, 20}, Building::FARM);
        record.setEfficiency(world.efficiency(preview));
        shown[fertile] = Games::Components::SettleScenario::catchmentColour(record, true);
        if (fertile)
            EXPECT_NE(Games::Components::SettleScenario::catchmentColour(record, false), shown[true]);
    }
    EXPECT_NE(shown[true], shown[false]);
    EXPECT_GT(shown[true].g, shown[true].r) << "fertile ground shows green";
    EXPECT_GT(shown[false].r, shown[false].g);
}

// Before its first answer a record has no entity and no lines: set down this
// frame, it has made nothing yet.
TEST(WorkingFarmsBeforeTheEconomyRan, ANewRecordIsNotWorking) {
    Games::Components::SettleScenario::Building record({0.0f, 0.0f, 0.0f}, {0, 0}, Building::FARM);
    record.preview = false;
    EXPECT_FALSE(record.isWorking());
}

} // namespace
