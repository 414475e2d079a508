// The temperature and advanced panels writing to a real world on a 64 x 64
// grid: the corner solver against float64 runs of the same loop, the price
// asked of a settlement scenario, and the water modifier.
#include "Support/GLTest.h"

#include "Simulation/Data/WaterWorld.h"

#include "Games/Components/GameUI/AdvancedSettingsData.h"
#include "Games/Components/GameUI/CornerMarker.h"
#include "Games/Components/GameUI/TemperatureCharge.h"
#include "Games/Components/GameUI/TemperatureData.h"
#include "Platform/Xaml/Value.h"
#include "Simulation/Worlds/World.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Games::Components::GameUI::AdvancedSettingsData;
using Games::Components::GameUI::TemperatureData;

// A settlement scenario that records the prices asked and answers as told.
struct Scenario : Games::Components::GameUI::TemperatureCharge {
    // Records the price before answering, so a refused change shows up in `asked` too.
    bool chargeTemperatureChange(double change) override {
        asked.push_back(change);
        return allow;
    }
    std::vector<double> asked;
    bool allow = true;
};

// Writes the calls into one string, so a single comparison covers their number, their order and
// the corner.
struct Marker : Games::Components::GameUI::CornerMarker {
    void showPole(int corner) override { log += "show " + std::to_string(corner) + ";"; }
    void hidePole() override { log += "hide;"; }
    std::string log;
};

class ClimatePanels : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<Simulation::Worlds::World>();
        // Set before the store is made, because the store is given this size.
        world->size = {64, 64};
        // The temperature record queues the store's update.
        world->addOptionalStore(std::make_unique<WaterWorldSupport::StandInStore<Simulation::Data::Layers::Flood>>(
                                    world->updateService.get(), "temperature", world->size),
                                false);
        // Panels are built from the registry alone, so the world has to be in it before the first
        // panel is made.
        registry.add(world.get());
    }

    // A panel whose corners are the given ones, as the world holds them.
    Xaml::Ptr<TemperatureData> panelWith(std::array<float, 4> corners) {
        // Written before refresh(), which brings the panel in line with the world. All panels of a
        // test share this world, so making a second one also resets the corners the first one
        // wrote.
        world->config.sealevelMeanTemperatureCelsiusPoints = corners;
        auto panel = Xaml::MakePtr<TemperatureData>(registry);
        panel->refresh();
        return panel;
    }

    std::array<float, 4> worldCorners() const { return world->config.sealevelMeanTemperatureCelsiusPoints; }

    Util::ObjectRegistry registry;
    std::unique_ptr<Simulation::Worlds::World> world;
};

// Expected corners from float64 runs of the same loop (a quarter of the gap
// per pass while no corner is clamped).
TEST_F(ClimatePanels, GlobalMeanMovesTheCornersAsTheSolverRunsAndReachesTheWorld) {
    struct Case {
        std::array<float, 4> corners;
        double target;
        std::array<double, 4> expected;
    };
    // First case: the gap of 6 shrinks to three quarters in each pass, and 6 x 0.75^23 = 0.00803
    // is what is missing from 46. Second: 50 is out of reach, as corners stop at 48. Third: the
    // corner at 48 cannot rise, so the other three each gain 7.32025, which brings the mean to
    // 9.9902, just short of 10.
    const Case cases[] = {
        {{40, 40, 40, 40}, 46, {45.99197286977957, 45.99197286977957, 45.99197286977957, 45.99197286977957}},
        {{40, 40, 40, 40}, 50, {48, 48, 48, 48}},
        {{-30, 0, 0, 48}, 10, {-22.67974791591477, 7.320252084085231, 7.320252084085231, 48}},
    };
    for (const Case& c : cases) {
        auto panel = panelWith(c.corners);
        int raised = 0;
        Util::Listener listener;
        panel->cornerTemperatureChanged.connect(listener, [&](const bool&) { ++raised; });
        panel->setGlobalMean(c.target);
        double mean = 0;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(panel->getCorner(i), c.expected[i], 1e-9) << c.target << " corner " << i;
            // The panel works in double and is compared to 1e-9; the world stores floats, so its
            // corners are compared after rounding to float.
            EXPECT_FLOAT_EQ(worldCorners()[i], static_cast<float>(c.expected[i]));
            mean += c.expected[i] / 4;
        }
        // The panel reports the mean its corners really have and not the target: 48 in the second
        // case, where 50 was asked for.
        EXPECT_NEAR(panel->getGlobalMean(), mean, 1e-9);
        // One signal for the whole change, however many passes the solver took and corners it
        // moved.
        EXPECT_EQ(raised, 1);
    }
}

TEST_F(ClimatePanels, ATargetWithinTheToleranceMovesNoCornerButStillNotifies) {
    auto panel = panelWith({20, 20, 20, 20});
    std::vector<std::string> properties;
    panel->AddPropertyChangedHandler(
        [&](Xaml::BaseObject&, const std::string& property) { properties.push_back(property); });
    // Changed after the panel was refreshed, so the panel has not seen the 7. Writing back a value
    // it had read earlier would overwrite it.
    world->config.annualTemperatureVariationCelsius = 7.0f;
    panel->setGlobalMean(20.005);
    EXPECT_EQ(panel->getCorner(0), 20.0);
    EXPECT_EQ(properties,
              (std::vector<std::string>{"global_mean", "corner1_mean", "corner2_mean", "corner3_mean", "corner4_mean"}));
    // The record keeps the world's own variation.
    EXPECT_EQ(world->config.annualTemperatureVariationCelsius, 7.0f);
}

// The price is the change of the mean that the corners would really make, worked out before
// anything is written. The scenario must be registered before the panels are made, and it is added
// under its interface type, since that is the type it is looked up by.
TEST_F(ClimatePanels, TheScenarioIsAskedForTheChangeTheClampedCornersMakeAndCanRefuseIt) {
    Scenario scenario;
    registry.add<Games::Components::GameUI::TemperatureCharge>(&scenario);
    auto panel = panelWith({48, 48, 48, 48});
    // Nothing above 48 can happen, so nothing is charged for.
    panel->setGlobalMean(60);
    // The scenario is still asked when nothing changes, with a price of 0.
    ASSERT_EQ(scenario.asked.size(), 1u);
    EXPECT_EQ(scenario.asked[0], 0.0);

    auto cooler = panelWith({40, 40, 40, 40});
    scenario.allow = false;
    cooler->setGlobalMean(30);
    cooler->setCorner(1, 10);
    // Asked to go from 40 to 30, the solver stops within its tolerance of the target, so the price
    // is slightly smaller than 10 degrees; it is negative because the change is a cooling.
    EXPECT_NEAR(scenario.asked[1], -9.9920, 1e-3);
    // One corner going from 40 to 10 falls by 30, which moves the mean of four corners by -30 / 4
    // = -7.5.
    EXPECT_EQ(scenario.asked[2], -7.5);
    // A refusal must leave both sides as they were: the panel's corners and the world's.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cooler->getCorner(i), 40.0);
        EXPECT_EQ(worldCorners()[i], 40.0f);
    }
    EXPECT_EQ(cooler->getGlobalMean(), 40.0);
}

TEST_F(ClimatePanels, ACornerRaisesItselfAndTheMeanAndVariationKeepsTheCorners) {
    auto panel = panelWith({20, 20, 20, 20});
    std::vector<std::string> properties;
    panel->AddPropertyChangedHandler(
        [&](Xaml::BaseObject&, const std::string& property) { properties.push_back(property); });
    panel->setCorner(1, 60);
    // Corner indices count from 0 but the property names from 1, so corner 1 raises
    // "corner2_mean". The mean follows as (20 + 60 + 20 + 20) / 4 = 30.
    EXPECT_EQ(properties, (std::vector<std::string>{"corner2_mean", "global_mean"}));
    // A corner is not clamped; the mean follows it.
    EXPECT_EQ(panel->getGlobalMean(), 30.0);
    EXPECT_EQ(worldCorners()[1], 60.0f);
    panel->setVariationAmount(12.5);
    EXPECT_EQ(world->config.annualTemperatureVariationCelsius, 12.5f);
    EXPECT_EQ(worldCorners()[1], 60.0f);
}

TEST_F(ClimatePanels, SliderCommandsShowTheMarkerAtADecimalCornerAndIgnoreOtherText) {
    Marker marker;
    registry.add<Games::Components::GameUI::CornerMarker>(&marker);
    auto panel = panelWith({20, 20, 20, 20});
    // Only "2" is a whole decimal number. "3a" must not be read as 3, and the empty text must not
    // be read as corner 0.
    for (const char* text : {"2", "x", "3a", ""})
        panel->getSliderEnter()->Execute(Xaml::Value(std::string(text)));
    // A number instead of text is ignored as well: the command takes its corner as a string.
    panel->getSliderEnter()->Execute(Xaml::Value(4));
    panel->getSliderLeave()->Execute(Xaml::Value(std::string("2")));
    panel->getSliderLeave()->Execute(Xaml::Value(std::string("two")));
    // Leaving with "two" adds no second "hide;", so the leave command checks its text just as the
    // enter command does.
    EXPECT_EQ(marker.log, "show 2;hide;");
}

// The world keeps a factor and the panel shows percent: 0.8 reads as 80, and setting 150 stores
// 1.5.
TEST_F(ClimatePanels, WaterModifierIsTakenInPercentAndTheSameValueDoesNothing) {
    world->config.rainfall.globalRainfallModifier = 0.8f;
    auto panel = Xaml::MakePtr<AdvancedSettingsData>(registry);
    EXPECT_FLOAT_EQ(panel->getGlobalWaterModifier(), 80.0f);
    int raised = 0;
    panel->AddPropertyChangedHandler([&](Xaml::BaseObject&, const std::string&) { ++raised; });
    panel->setGlobalWaterModifier(150.0f);
    EXPECT_FLOAT_EQ(world->config.rainfall.globalRainfallModifier, 1.5f);
    // The panel never reads the world again: a change made elsewhere stays.
    world->config.rainfall.globalRainfallModifier = 0.3f;
    // The panel still holds 150, so this returns without writing or notifying; otherwise the
    // world's 0.3 would become 1.5 again and `raised` would be 2.
    panel->setGlobalWaterModifier(150.0f);
    EXPECT_FLOAT_EQ(world->config.rainfall.globalRainfallModifier, 0.3f);
    EXPECT_EQ(raised, 1);
}

} // namespace
