// The building panel of the scenario overlay and its mill variant: what the
// setters raise, when the cost list is rebuilt, and which signals a change
// from the page or from the scenario gives.
#include "Support/GLTest.h"

#include "Raised.h"

#include "Games/Components/SettleScenario/GUI/BuildingHover.h"
#include "Games/Components/SettleScenario/Names.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/Providers.h"
#include "Platform/Xaml/GUI.h"
#include "Util/Config.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Games::Components::SettleScenario;
using SettleTest::Raised;

// Each test gets its own fixture, so the registry is fresh and clicked starts empty.
class BuildingPanel : public GLTest {
protected:
    // Every handler appends its own index to clicked, so a test can read from the string which
    // handlers ran and in what order. The handlers capture the fixture, so a panel must not
    // outlive it; the tests keep theirs in a local of the test body.
    Xaml::Ptr<BuildingHover> makePanel() {
        BuildingHover::Handlers handlers;
        for (size_t i = 0; i < handlers.size(); ++i)
            handlers[i] = [this, i] { clicked += std::to_string(i); };
        return Xaml::MakePtr<BuildingHover>(registry, "building_FARM", handlers);
    }

    Util::ObjectRegistry registry;
    std::string clicked;
};

// Keeps apart a panel that has no cost list yet ("none") and one whose list exists but is empty
// (an empty string).
std::string costText(const BuildingHover& panel) {
    if (!panel.cost_amounts)
        return "none";
    std::string text;
    for (int i = 0; i < panel.cost_amounts->Count(); ++i) {
        const CurrencyData& item = *panel.cost_amounts->Get(i);
        // An amount of 250 in currency 2 gives "2:250 ". The trailing space is part of the
        // expected strings, and fractions are cut off.
        text += std::to_string(item.getCurrency()) + ":" + std::to_string(int(item.amount)) + " ";
    }
    return text;
}

TEST_F(BuildingPanel, TheCostListIsRebuiltOnlyWhenAnAmountChanges) {
    auto panel = makePanel();
    Raised raised(*panel);
    struct Step {
        CurrencyAmounts amounts;
        const char* raised;
        const char* shown;
    };
    // The steps run on one panel, each judged against the one before. An amount's position is its
    // currency's number and zeros are left out: 250 at positions 2 and 5 reads "2:250 5:250 ". No
    // amounts on a new panel raise nothing and create no list; no amounts after a cost empty the
    // list but keep it.
    const Step steps[] = {
        {{}, "", "none"},
        {{0, 0, 250, 0, 0, 250, 0, 0, 0}, "cost_amounts", "2:250 5:250 "},
        {{0, 0, 250, 0, 0, 250, 0, 0, 0}, "", "2:250 5:250 "},
        {{0, 0, 0, 0, 0, 0, 0, 0, 35}, "cost_amounts", "8:35 "},
        {{}, "cost_amounts", ""},
    };
    for (const Step& step : steps) {
        // Kept for its address alone: a step that raises nothing must also leave the same list
        // object in place, not an equal copy.
        auto* before = panel->cost_amounts.GetPtr();
        panel->setCostAmounts(step.amounts);
        EXPECT_EQ(raised.take(), step.raised) << step.shown;
        EXPECT_EQ(costText(*panel), step.shown);
        if (!*step.raised)
            EXPECT_EQ(panel->cost_amounts.GetPtr(), before);
    }
}

TEST_F(BuildingPanel, EnabledFromThePageOrTheScenarioSignalsOncePerChange) {
    auto panel = makePanel();
    std::string signalled;
    Util::Listener listener;
    panel->enabledChanged.connect(listener, [&](const bool& value) { signalled += value ? "on " : "off "; });
    // Found by its registered name and set through reflection, which is the way a change from the
    // page reaches the panel.
    const Xaml::TypeProperty* enabled = nullptr;
    for (const auto& property : Xaml::Reflection::FindType("SettleScenarioBuildingHover")->GetProperties())
        if (property.name == "enabled")
            enabled = &property;
    ASSERT_NE(enabled, nullptr);
    // The first false signals, so the panel starts enabled. The repeats of false and of true stay
    // silent, which leaves one "off" and one "on".
    enabled->set(*panel, Xaml::Value(false));
    enabled->set(*panel, Xaml::Value(false));
    panel->setEnabled(true);
    panel->setEnabled(true);
    EXPECT_EQ(signalled, "off on ");
}

TEST_F(BuildingPanel, LevelsWithoutAPictureAreIgnored) {
    auto panel = makePanel();
    Raised raised(*panel);
    // One take after all three calls covers them together, so a raise by any of these levels fails
    // the test.
    for (unsigned level : {0u, 5u, 1u})
        panel->setLevel(level);
    EXPECT_EQ(raised.take(), "");
    panel->setLevel(3);
    EXPECT_EQ(raised.take(), "level_icon");
}

TEST_F(BuildingPanel, TheSevenCommandsCallTheirHandlersInOrder) {
    auto panel = makePanel();
    // Run from last to first, so the digits show that each command reaches the handler of its own
    // index.
    for (int i = 6; i >= 0; --i)
        panel->command(i)->Execute(Xaml::Value());
    EXPECT_EQ(clicked, "6543210");
}

TEST_F(BuildingPanel, ListsOfTheShownLengthAreCopiedAndTheirFlagsFollowTheCount) {
    auto panel = makePanel();
    Raised raised(*panel);
    // Lists from this helper differ only in length and percent, so a change between calls comes
    // from one of those two.
    auto efficiencies = [](int count, const char* percent) {
        auto lines = Xaml::MakePtr<EfficiencyLines>();
        for (int i = 0; i < count; ++i) {
            auto line = Xaml::MakePtr<EfficiencyDetailLine>("efficiency_labour");
            line->update("efficiency_labour", "1.00", "2.00", percent, true, nullptr);
            lines->Add(line);
        }
        return lines;
    };
    // The empty currency list turns production_visible off here; later calls pass an empty one
    // again and do not raise it.
    panel->setLines(Xaml::MakePtr<CurrencyLines>(), efficiencies(2, "50%"));
    EXPECT_EQ(raised.take(), "detail_lines production_visible efficiency_lines");
    EfficiencyLines* shown = panel->efficiency_lines.GetPtr();
    panel->setLines(Xaml::MakePtr<CurrencyLines>(), efficiencies(2, "75%"));
    EXPECT_EQ(raised.take(), "detail_lines efficiency_lines");
    // With the length unchanged at two, the new values go into the lines already shown: the list
    // object stays, yet efficiency_lines is still raised.
    EXPECT_EQ(panel->efficiency_lines.GetPtr(), shown);
    EXPECT_EQ(shown->Get(1)->getPercent(), "75%");
    // Going from two lines to none is what flips efficiency_visible.
    panel->setLines(Xaml::MakePtr<CurrencyLines>(), efficiencies(0, ""));
    EXPECT_EQ(raised.take(), "detail_lines efficiency_lines efficiency_visible");
    EXPECT_FALSE(panel->efficiency_visible);
    EXPECT_FALSE(panel->production_visible);
}

TEST_F(BuildingPanel, TheMillPanelChoosesAmongFourCurrencies) {
    auto panel = makePanel();
    std::string chosen;
    Util::Listener listener;
    panel->millCurrencyChanged.connect(listener, [&](const CurrencyType& type) { chosen += std::to_string(type) + " "; });
    MillDetails& mill = *panel->mill;
    struct Step {
        int index;
        int selected;
    };
    // Choosing 2 again signals nothing, and 4 and -1 lie outside the four choices, so the
    // selection stays at 2. Six calls therefore give three signals.
    const Step steps[] = {{2, 2}, {2, 2}, {4, 2}, {-1, 2}, {3, 3}, {0, 0}};
    for (const Step& step : steps) {
        mill.setSelectedCurrencyIndex(step.index);
        EXPECT_EQ(mill.getSelectedCurrencyIndex(), step.selected) << step.index;
    }
    // STONE, IRON, FOOD.
    EXPECT_EQ(chosen, "5 8 1 ");

    struct Increase {
        double value;
        const char* shown;
    };
    // Created after the selection steps, so it records only what the increases raise.
    Raised raised(mill);
    // The increase is cut, not rounded: 37.8 shows "37", and -0.5 shows "0" without a sign. The
    // last step raises the property although the text stays "0".
    for (const Increase& c : {Increase{37.8, "37"}, Increase{12.9, "12"}, Increase{-0.5, "0"}, Increase{0.0, "0"}}) {
        mill.setProductionIncrease(c.value);
        EXPECT_EQ(mill.getProductionIncrease(), c.shown);
        EXPECT_EQ(raised.take(), "production_increase");
    }
}

// Under the distance the panel names the path's dear steps, in the player's
// words, and hides the line when there are none.
TEST_F(BuildingPanel, TheDistanceLineNamesTheStepsOverWaterAndSteepGround) {
    // Static, so it outlives the test body, as the localisation singleton it is handed to does.
    static Util::Config settings;
    const std::filesystem::path ui = std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui";
    Xaml::GUI::SetXamlProvider(Xaml::MakePtr<Graphics::GUI::DHNoesis::DHXamlProvider>(ui));
    // Loaded before the first explanation is asked for, since the expected sentences are the
    // localised wording.
    Graphics::GUI::DHNoesis::Localisation::instance().load(ui / "localisation", settings);
    // A count of zero drops its half of the sentence. With both present, as in 2 and 5, they share
    // one ending and the second half is shortened.
    const struct {
        int water, steep;
        const char* text;
    } cases[] = {
        {0, 0, ""},
        {3, 0, "3 steps over water (blue on the path) count four times their length."},
        {0, 12, "12 steps up or down steep ground (red on the path) count four times their length."},
        {2, 5, "2 steps over water (blue on the path) and 5 up or down steep ground (red) count four times their "
               "length."},
    };
    auto panel = makePanel();
    for (const auto& c : cases) {
        const std::string text = distanceExplanation(c.water, c.steep);
        EXPECT_EQ(text, c.text) << c.water << " " << c.steep;
        panel->setDistanceExplanation(text);
        EXPECT_EQ(panel->getDistanceExplanation(), text);
        // The flag follows from the text alone: an empty explanation hides the line.
        EXPECT_EQ(panel->distance_explained, !text.empty()) << c.water << " " << c.steep;
    }
}

} // namespace
