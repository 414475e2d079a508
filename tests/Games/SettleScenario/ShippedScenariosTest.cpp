// The campaign's scenario files the build writes into the asset folder: each
// reads back with its record, and they form one chain the player can follow.
#include "Games/Components/GameUI/SidebarButton.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Util/Config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using Simulation::Worlds::Serialisation::ReadMode;
using Button = Games::Components::GameUI::SidebarButton;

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

} // namespace
