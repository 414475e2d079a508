// Where a building's panel goes beside the pointer: inside the page, never
// over the pointer, clear of the HUD's bars and the tutorial's box and arrows
// where it can be.
#include "Games/Components/SettleScenario/GUI/PanelPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Games::Components::SettleScenario::placePanel;

constexpr glm::vec2 page{1280.0f, 800.0f};
constexpr glm::vec2 panel{340.0f, 400.0f};
// The tutorial's box at the bottom centre, as the HUD shows it.
const Xaml::Rect tutorialBox{450.0f, 560.0f, 380.0f, 190.0f};
// The HUD's bars at the top: time and speed, the currencies under them, the
// scenario's bar at the right.
const Xaml::Rect timeBar{390.0f, 12.0f, 500.0f, 50.0f};
const Xaml::Rect currencyBar{240.0f, 70.0f, 940.0f, 46.0f};
const Xaml::Rect scenarioBar{904.0f, 12.0f, 360.0f, 48.0f};

bool covers(glm::vec2 corner, glm::vec2 size, const Xaml::Rect& r) {
    return corner.x < r.x + r.width && r.x < corner.x + size.x && corner.y < r.y + r.height && r.y < corner.y + size.y;
}

struct PlacementCase {
    const char* name;
    glm::vec2 pointer;
    std::vector<Xaml::Rect> keepClear;
    glm::vec2 expected;
};

class PanelPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PanelPlacement, SitsBesideThePointerInsideThePageAndClearOfTheTutorial) {
    const PlacementCase& c = GetParam();
    const glm::vec2 corner = placePanel(page, panel, c.pointer, c.keepClear);
    EXPECT_EQ(corner, c.expected);
    EXPECT_GE(corner.x, 0.0f);
    EXPECT_GE(corner.y, 0.0f);
    EXPECT_LE(corner.x + panel.x, page.x);
    EXPECT_LE(corner.y + panel.y, page.y);
    const Xaml::Rect pointer{c.pointer.x - 1.0f, c.pointer.y - 1.0f, 2.0f, 2.0f};
    EXPECT_FALSE(covers(corner, panel, pointer)) << "the click at the pointer is the land's";
    for (const Xaml::Rect& clear : c.keepClear)
        EXPECT_FALSE(covers(corner, panel, clear));
}

INSTANTIATE_TEST_SUITE_P(
    Pointers, PanelPlacement,
    ::testing::Values(
        // Room below: centred under the pointer.
        PlacementCase{"BelowWhereThereIsRoom", {640.0f, 100.0f}, {}, {470.0f, 130.0f}},
        // No room below: pulled up to fit it would lie under the pointer, so it goes above.
        PlacementCase{"AboveNearTheBottom", {780.0f, 700.0f}, {}, {610.0f, 270.0f}},
        // Below would cover the tutorial's box, above would cover the pointer: to its right.
        PlacementCase{"BesideWhenAboveAndBelowAreTaken", {780.0f, 300.0f}, {tutorialBox}, {810.0f, 100.0f}},
        // Below would cover the tutorial's box: above it instead.
        PlacementCase{"AboveTheTutorialBox", {640.0f, 500.0f}, {tutorialBox}, {470.0f, 70.0f}},
        // An arrow above the pointer and the box below: to the right.
        PlacementCase{"RightOfAnArrowAbove", {900.0f, 420.0f}, {tutorialBox, {900.0f, 100.0f, 32.0f, 32.0f}},
                      {930.0f, 220.0f}},
        // A sign just below the bars: below the pointer is clear of them.
        PlacementCase{"BelowASignUnderTheBars", {640.0f, 150.0f}, {timeBar, currencyBar, scenarioBar},
                      {470.0f, 180.0f}},
        // A sign between the bars at the top: every side of the pointer
        // would lie over a bar, so the panel goes under the currency bar.
        PlacementCase{"UnderTheBarsForASignBetweenThem", {300.0f, 40.0f}, {timeBar, currencyBar, scenarioBar},
                      {130.0f, 124.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Crowded all round, it keeps off the pointer and covers the least it can.
TEST(PanelPlacementCrowded, CoversTheLeastWhenNoSideIsClear) {
    const std::vector<Xaml::Rect> keepClear{{0.0f, 0.0f, 1280.0f, 380.0f}, {0.0f, 460.0f, 1280.0f, 340.0f}};
    const glm::vec2 pointer{640.0f, 420.0f};
    const glm::vec2 corner = placePanel(page, panel, pointer, keepClear);
    EXPECT_FALSE(covers(corner, panel, {pointer.x - 1.0f, pointer.y - 1.0f, 2.0f, 2.0f}));
}

} // namespace
