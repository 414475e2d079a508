/*
 * Checks that a cost parked on a building is taken from the treasury a single time, even when the
 * store cannot cover it.
 */
#include "Simulation/Objects/SettlementWorld.h"
#include "Simulation/Objects/Systems/CostsCurrency.h"

#include <gtest/gtest.h>

namespace {

using namespace Simulation::Objects;
using Components::Building;
using Components::Currency;

constexpr auto WOOD = Currency::WOOD;

TEST(CostsCurrencySystem, ChargesParkedCostsOnceAndMayOverdraw) {
    SettlementWorld world;
    world.addRoot();
    world.treasury().store[WOOD] = 100.0;
    auto& entities = world.registry.entities;
    const auto farm = world.addBuilding(Building::FARM, {4, 4});
    entities.emplace<Systems::CostsCurrency>(farm).amounts[WOOD] = 130.0;
    // Not a building: left alone.
    const auto stray = entities.create();
    entities.emplace<Systems::CostsCurrency>(stray).amounts[WOOD] = 1.0;
    // 100 - 130 leaves -30, as the store is not stopped at zero here. The run also removes the
    // farm's component, which is why the second run charges nothing.
    Systems::CostsCurrency::run(entities);
    EXPECT_EQ(world.treasury().store[WOOD], -30.0);
    EXPECT_FALSE(entities.all_of<Systems::CostsCurrency>(farm));
    EXPECT_TRUE(entities.all_of<Systems::CostsCurrency>(stray));
    Systems::CostsCurrency::run(entities);
    EXPECT_EQ(world.treasury().store[WOOD], -30.0);
}

} // namespace
