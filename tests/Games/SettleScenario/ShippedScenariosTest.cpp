// The campaign's scenario files the build writes into the asset folder: each
// reads back with its record, and they form one chain the player can follow.
#include "Games/Components/GameUI/SidebarButton.h"
#include "Simulation/Objects/SettlementWorld.h"
#include "Simulation/Objects/Settlement/Config.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Util/Config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using Simulation::Worlds::Serialisation::ReadMode;
using Button = Games::Components::GameUI::SidebarButton;
using Simulation::Objects::Components::Building;
using Simulation::Objects::Components::Currency;

TEST(ShippedScenarios, EachFileHoldsItsScenarioAndEachLeadsToTheNext) {
    const auto folder = Util::Config::assetsPath() / "scenarios";
    std::map<int, Simulation::Worlds::Serialisation::ScenarioDescription> byOrder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dhs")
            continue;
        auto file = Simulation::Worlds::Serialisation::load(entry.path(), ReadMode::HeaderOnly);
        ASSERT_TRUE(file.scenario) << entry.path();
        EXPECT_EQ(file.scenario->id, entry.path().stem().string());
        EXPECT_EQ(file.scenario->titleKey, "MISSION_TITLE_" + file.scenario->id);
        EXPECT_TRUE(byOrder.emplace(file.scenario->order, *file.scenario).second) << "two scenarios share an order";
    }
    ASSERT_EQ(byOrder.size(), 3u);
    std::string previous;
    for (const auto& [order, scenario] : byOrder) {
        SCOPED_TRACE(scenario.id);
        if (previous.empty())
            EXPECT_TRUE(scenario.prerequisiteScenarios.empty());
        else
            EXPECT_EQ(scenario.prerequisiteScenarios, std::vector<std::string>{previous});
        EXPECT_FALSE(scenario.rewards.empty());
        // The mission card lists what the mission brings: the same buttons
        // its completion unlocks.
        std::vector<std::int32_t> rewards, shown;
        for (const auto& reward : scenario.rewards)
            rewards.push_back(reward.button);
        for (const auto& power : scenario.newPowers)
            if (power.visible)
                shown.push_back(power.button);
        EXPECT_EQ(shown, rewards);
        EXPECT_NE(scenario.cameraSettings, Controls::TerrainCameraSettings{}) << "a scenario names its first view";
        previous = scenario.id;
    }
    // The first scenario's rewards open building.
    bool opensBuilding = false;
    for (const auto& reward : byOrder.begin()->second.rewards)
        opensBuilding = opensBuilding || reward.button == std::int32_t(Button::BUILD_SETTLEMENT);
    EXPECT_TRUE(opensBuilding);
}

// The developer view's world is shipped with the other samples.
TEST(ShippedSamples, TheDeveloperViewsWorldIsASample) {
    const auto file = Util::Config::assetsPath() / "samples" / "Appalachia.dhs";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto loaded = Simulation::Worlds::Serialisation::load(file, ReadMode::HeaderOnly);
    EXPECT_FALSE(loaded.scenario) << "a sample, not a scenario";
}

// What a mission starts with must let the player meet its objectives: its
// treasury stands (the settlement), with mana for the lessons' terrain edits;
// the farms mission holds the wood for its seven farms and the wood and iron
// for upgrading one.
TEST(ShippedScenarios, EachStartsWithItsTreasuryAndWhatItsObjectivesCost) {
    const auto folder = Util::Config::assetsPath() / "scenarios";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dhs")
            continue;
        ++seen;
        const auto scenario = *Simulation::Worlds::Serialisation::load(entry.path(), ReadMode::HeaderOnly).scenario;
        SCOPED_TRACE(scenario.id);
        int settlements = 0;
        for (const auto& building : scenario.buildings)
            settlements += building.type == Building::SETTLEMENT;
        EXPECT_EQ(settlements, 1);
        EXPECT_GE(scenario.currency[Currency::MANA], 1000.0);
        if (scenario.id != "settlements")
            continue;
        const auto& farm = Games::Components::SettleScenario::buildingConfig(Building::FARM, 1).cost;
        const auto& upgrade = Games::Components::SettleScenario::buildingConfig(Building::FARM, 2).cost;
        for (const auto type : {Currency::WOOD, Currency::STONE, Currency::IRON})
            EXPECT_GE(scenario.currency[type], 7 * farm[type] + upgrade[type]) << Currency::typeName(type);
    }
    EXPECT_EQ(seen, 3);
}

// What a mission grants is what the player sees: added to what a new treasury
// holds (100 people, 100 mana), every amount outlasts the economy's first
// step, which cuts each store down to what it can hold.
TEST(ShippedScenarios, WhatEachGrantsFitsTheTreasurysStores) {
    const auto folder = Util::Config::assetsPath() / "scenarios";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dhs")
            continue;
        const auto scenario = *Simulation::Worlds::Serialisation::load(entry.path(), ReadMode::HeaderOnly).scenario;
        SCOPED_TRACE(scenario.id);
        Simulation::Objects::SettlementWorld world;
        world.addRoot();
        world.addBuilding(Building::SETTLEMENT, {8, 8});
        auto& store = world.treasury().store;
        store[Currency::PEOPLE] = 100.0;
        store[Currency::MANA] = 100.0;
        for (std::size_t c = 0; c < Currency::typeCount; ++c)
            store.amounts[c] += scenario.currency[c];
        const auto granted = store;
        Simulation::Objects::Systems::GeneratesCurrency::run(world.registry);
        // A step's own flows are a sixtieth of a second's.
        for (const auto type : {Currency::FOOD, Currency::WOOD, Currency::GOLD, Currency::STONE, Currency::MANA,
                                Currency::IRON})
            EXPECT_NEAR(store[type], granted[type], 1.0) << Currency::typeName(type);
    }
}

} // namespace
