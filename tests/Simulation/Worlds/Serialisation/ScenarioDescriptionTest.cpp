#include "Simulation/Worlds/Serialisation/Exception.h"
#include "Simulation/Worlds/Serialisation/ScenarioDescription.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/NbtSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Simulation::Worlds::Serialisation;
namespace NBT = Util::Serialisation::NBT;

ScenarioDescription sample() {
    ScenarioDescription scenario;
    scenario.id = "delta";
    scenario.worldId = "world-7";
    scenario.order = 4;
    scenario.tutorialName = "rivers";
    scenario.prerequisiteScenarios = {"river", "lake"};
    scenario.allPrereqsRequired = false;
    scenario.rewards = {{3, true}, {50, false}};
    scenario.newPowers = {{0, true}};
    scenario.restrictions = {{12, false}};
    scenario.completed = true;
    scenario.unlocked = false;
    scenario.cameraSettings.eyePosition = {1.0f, 2.0f, 3.0f};
    scenario.cameraSettings.pitch = 0.5f;
    scenario.cameraSettings.farClip = 900.0f;
    scenario.targetPopulation = 321;
    scenario.visible = false;
    scenario.unlimitedEditing = true;
    scenario.buildings = {{0, {1, 2, 3}}, {10, {4, 5, 6}}};
    scenario.currency = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return scenario;
}

ScenarioDescription throughBytes(const NBT::Tag& tag) {
    return readScenario(*NbtSupport::parsed(NbtSupport::written(tag)).at(0));
}

void expectStoredEqual(const ScenarioDescription& a, const ScenarioDescription& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.worldId, b.worldId);
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.tutorialName, b.tutorialName);
    EXPECT_EQ(a.prerequisiteScenarios, b.prerequisiteScenarios);
    EXPECT_EQ(a.allPrereqsRequired, b.allPrereqsRequired);
    ASSERT_EQ(a.rewards.size(), b.rewards.size());
    for (std::size_t i = 0; i < a.rewards.size(); ++i) {
        EXPECT_EQ(a.rewards[i].button, b.rewards[i].button);
        EXPECT_EQ(a.rewards[i].visible, b.rewards[i].visible);
    }
    EXPECT_EQ(a.newPowers.size(), b.newPowers.size());
    EXPECT_EQ(a.restrictions.size(), b.restrictions.size());
    EXPECT_EQ(a.cameraSettings, b.cameraSettings);
    EXPECT_EQ(a.targetPopulation, b.targetPopulation);
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.unlimitedEditing, b.unlimitedEditing);
    ASSERT_EQ(a.buildings.size(), b.buildings.size());
    for (std::size_t i = 0; i < a.buildings.size(); ++i) {
        EXPECT_EQ(a.buildings[i].type, b.buildings[i].type);
        EXPECT_EQ(a.buildings[i].position, b.buildings[i].position);
    }
    EXPECT_EQ(a.currency, b.currency);
}

TEST(ScenarioDescriptionTest, WrittenAndReadKeepsEveryStoredMember) {
    const auto written = sample();
    const auto tag = writeScenario(written);
    EXPECT_EQ(tag->name, "root");
    std::vector<std::string> keys;
    for (const auto& child : tag->children)
        keys.push_back(child->name);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "order", "tutorialName", "allPrereqsRequired", "visible",
                                              "unlimitedEditing", "prerequisiteScenarios", "worldId", "cameraSettings",
                                              "targetPopulation", "buildings", "rewards", "newPowers", "restrictions",
                                              "currency"}));
    const auto read = throughBytes(*tag);
    expectStoredEqual(written, read);
    EXPECT_FALSE(read.completed);
    EXPECT_TRUE(read.unlocked);
    EXPECT_TRUE(read.path.empty());
    EXPECT_EQ(read.titleKey, "MISSION_TITLE_delta");
}

TEST(ScenarioDescriptionTest, AnEmptyCompoundGivesTheDefaults) {
    const auto read = throughBytes(NBT::TagCompound("root"));
    EXPECT_EQ(read.id, "");
    EXPECT_EQ(read.titleKey, "MISSION_TITLE_");
    EXPECT_EQ(read.descriptionKey, "MISSION_DESCRIPTION_");
    EXPECT_EQ(read.tipsKey, "MISSION_TIPS_");
    EXPECT_EQ(read.order, 0);
    EXPECT_EQ(read.targetPopulation, 1000);
    EXPECT_TRUE(read.visible);
    EXPECT_TRUE(read.allPrereqsRequired);
    EXPECT_FALSE(read.unlimitedEditing);
    EXPECT_FALSE(read.tutorialName);
    EXPECT_TRUE(read.rewards.empty() && read.buildings.empty() && read.prerequisiteScenarios.empty());
    EXPECT_EQ(read.currency, (std::array<double, 9>{}));
    EXPECT_EQ(read.cameraSettings, Controls::TerrainCameraSettings());
    EXPECT_EQ(read.cameraSettings.nearClip, 0.025f);
    EXPECT_EQ(read.cameraSettings.farClip, 65536.0f);
}

TEST(ScenarioDescriptionTest, EmptyListsAreWrittenWithTheirElementTypes) {
    const auto tag = writeScenario(ScenarioDescription());
    for (const auto& child : tag->children) {
        const auto* list = dynamic_cast<NBT::TagList*>(child.get());
        if (!list)
            continue;
        const int expected = child->name == "prerequisiteScenarios" ? NBT::TagStringId
                             : child->name == "amounts"              ? NBT::TagDoubleId
                                                                     : NBT::TagCompoundId;
        EXPECT_EQ(list->elementTypeId, expected) << child->name;
    }
    bool hasTutorial = false;
    for (const auto& child : tag->children)
        hasTutorial |= child->name == "tutorialName";
    EXPECT_FALSE(hasTutorial);
}

// Keys met twice, the older rewards key, an empty tutorial and short or long currency lists.
TEST(ScenarioDescriptionTest, RepeatsAppendListsAndReplaceValues) {
    auto tag = writeScenario(sample());
    auto again = writeScenario(sample());
    for (auto& child : again->children) {
        if (child->name == "rewards")
            child->name = "rewardPowers";
        if (child->name == "id")
            static_cast<NBT::TagString&>(*child).value = "later";
        if (child->name == "tutorialName")
            static_cast<NBT::TagString&>(*child).value = "";
        if (child->name == "prerequisiteScenarios")
            child = NBT::fromStrings({"only"}, "prerequisiteScenarios");
        if (child->name == "currency") {
            auto& amounts = static_cast<NBT::TagList&>(*static_cast<NBT::TagCompound&>(*child).children[0]);
            for (int i = 0; i < 3; ++i)
                amounts.children.push_back(std::make_unique<NBT::TagDouble>("", 99.0));
        }
    }
    for (auto& child : again->children)
        tag->children.push_back(std::move(child));
    const auto read = throughBytes(*tag);
    EXPECT_EQ(read.id, "later");
    EXPECT_EQ(read.titleKey, "MISSION_TITLE_later");
    EXPECT_FALSE(read.tutorialName) << "an empty tutorial name is none";
    EXPECT_EQ(read.prerequisiteScenarios, std::vector<std::string>{"only"});
    EXPECT_EQ(read.rewards.size(), 4u);
    EXPECT_EQ(read.rewards[3].button, 50);
    EXPECT_EQ(read.buildings.size(), 4u);
    EXPECT_EQ(read.newPowers.size(), 2u);
    EXPECT_EQ(read.currency, (std::array<double, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const auto rewritten = throughBytes(*writeScenario(read));
    EXPECT_EQ(rewritten.rewards.size(), 4u) << "both kept under rewards";

    auto shortCurrency = writeScenario(ScenarioDescription());
    auto& currency = static_cast<NBT::TagCompound&>(*shortCurrency->children.back());
    auto& amounts = static_cast<NBT::TagList&>(*currency.children[0]);
    amounts.children.resize(2);
    static_cast<NBT::TagDouble&>(*amounts.children[1]).value = 5.0;
    EXPECT_EQ(throughBytes(*shortCurrency).currency, (std::array<double, 9>{0, 5}));
}

TEST(ScenarioDescriptionTest, RefusesEntriesOutsideTheirRanges) {
    const auto withEntry = [](const char* list, std::vector<NBT::TagPtr> children) {
        auto tag = writeScenario(ScenarioDescription());
        for (auto& child : tag->children)
            if (child->name == list)
                static_cast<NBT::TagList&>(*child).children.push_back(
                    std::make_unique<NBT::TagCompound>("", std::move(children)));
        return tag;
    };
    const auto ints = [](std::initializer_list<std::pair<const char*, int>> values) {
        std::vector<NBT::TagPtr> children;
        for (auto [name, value] : values)
            children.push_back(std::make_unique<NBT::TagInt>(name, value));
        return children;
    };
    const struct {
        NBT::TagPtr tag;
        std::string message;
    } cases[] = {
        {withEntry("rewards", ints({{"button", 51}})), "Scenario button 51 is outside 0 to 50"},
        {withEntry("restrictions", ints({{"button", -1}})), "Scenario button -1 is outside 0 to 50"},
        {withEntry("buildings", ints({{"type", 11}})), "Scenario building type 11 is outside 0 to 10"},
        {withEntry("buildings", {}), "Scenario building has no type"},
    };
    for (const auto& [tag, message] : cases) {
        try {
            throughBytes(*tag);
            ADD_FAILURE() << message << ": read";
        } catch (const Simulation::Worlds::Serialisation::Exception& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    EXPECT_EQ(throughBytes(*withEntry("rewards", ints({{"button", 50}}))).rewards.at(0).button, 50);
    auto wrongType = writeScenario(ScenarioDescription());
    wrongType->children[1] = std::make_unique<NBT::TagString>("order", "4");
    EXPECT_THROW(throughBytes(*wrongType), ::ParseError);
}

TEST(ScenarioDescriptionTest, SetIdNamesTheKeysAndTheFile) {
    ScenarioDescription scenario;
    scenario.setId("river", "/assets");
    EXPECT_EQ(scenario.titleKey, "MISSION_TITLE_river");
    EXPECT_EQ(scenario.descriptionKey, "MISSION_DESCRIPTION_river");
    EXPECT_EQ(scenario.tipsKey, "MISSION_TIPS_river");
    EXPECT_EQ(scenario.path, std::filesystem::path("/assets/scenarios/river.dhs"));
    for (const char* bad : {"", "..", "../river", "a/b", "a\\b"}) {
        EXPECT_THROW(scenario.setId(bad, "/assets"), Simulation::Worlds::Serialisation::Exception) << bad;
        EXPECT_EQ(scenario.id, "river") << "unchanged after " << bad;
    }
}

} // namespace
