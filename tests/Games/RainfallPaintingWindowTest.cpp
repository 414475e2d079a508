// Rainfall painted as a player does it: the rainfall panel opened from the
// sidebar, then the left button held over the land. The painted land must
// take a colour the legend beside the panel shows. A preset chosen on the
// panel repaints the whole land.
// Screenshots: build/screenshots/rainfall_brush_*.png, rainfall_preset_none.png. Needs an X display
// (xvfb-run).
#include "DefaultHarness.h"
#include "Display/Manager.h"
#include "Games/Components/GameUI/SidebarToggleButton.h"
#include "Games/Components/GameUI/Toolbar.h"

#include <functional>

using namespace RunnerHarness;
using namespace DefaultTest;
using GameUI::SidebarButton;

namespace {

class RainfallPainting : public RunnerTest {};

GameUI::SidebarToggleButton* buttonFor(Xaml::UIElement* element, GameUI::SidebarItem* item) {
    if (auto* button = dynamic_cast<GameUI::SidebarToggleButton*>(element); button && button->GetDataContext() == item)
        return button;
    for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
        if (auto* found = buttonFor(element->GetVisualChild(i), item))
            return found;
    return nullptr;
}

glm::ivec2 sidebarButton(DefaultHarness& runner, SidebarButton id) {
    auto& hud = *runner.component<GameUI::Component>().getView();
    auto* item = runner.component<GameUI::Component>().sidebar()->findItem(id);
    auto* button = item ? buttonFor(&hud, item) : nullptr;
    return button && button->GetIsVisible() ? runner.centreOf(button) : glm::ivec2{-1, -1};
}

glm::ivec3 pixelOf(const Kit::Surface8u& image, glm::ivec2 at) {
    const std::uint8_t* p = image.getData(at.x, at.y);
    return {p[0], p[1], p[2]};
}

// The nearest legend colour and how far the pixel is from it.
std::pair<int, int> nearestLegendColour(glm::ivec3 pixel) {
    std::pair<int, int> best{-1, 1 << 30};
    for (size_t i = 0; i < Display::displayColours.size(); ++i) {
        const glm::ivec3 c = glm::ivec3(glm::round(glm::vec3(Display::displayColours[i]) * 255.0f));
        const int off = std::abs(c.r - pixel.r) + std::abs(c.g - pixel.g) + std::abs(c.b - pixel.b);
        if (off < best.second)
            best = {static_cast<int>(i), off};
    }
    return best;
}

// A 128² valley with the tutorial off, drawn back until the whole valley is
// in view (close to, the view holds the world and no stroke is applied), and
// the rainfall panel opened from the sidebar.
void openTheRainfallPanelOverTheWholeValley(DefaultHarness& runner) {
    Util::Config::instance().setBool("tutorial_visible", false);
    runner.enter("default", {128, 128});
    runner.frames(20);
    Kit::Window* window = runner.getWindow().get();
    auto* toolbar = runner.component<GameUI::Component>().getView()->getData().getToolbar();
    const glm::ivec2 middle{playWindow.x / 2, playWindow.y / 2};
    for (int notch = 0; toolbar->isPauseForced() && notch < 60; ++notch) {
        Kit::MouseEvent wheel(window, 0, middle, 0, -1.0f, 0);
        window->getSignalMouseMove().emitEvent(wheel);
        window->getSignalMouseWheel().emitEvent(wheel);
        runner.frames(1);
    }
    RUNNER_CHECK(!toolbar->isPauseForced());
    runner.click(sidebarButton(runner, SidebarButton::SETTINGS));
    runner.frames(2);
    runner.click(sidebarButton(runner, SidebarButton::SETTINGS_RAINFALL));
    runner.frames(10);
}

} // namespace

TEST_F(RainfallPainting, TheBrushPaintsColoursTheLegendShows) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    openTheRainfallPanelOverTheWholeValley(runner);
                    Kit::Window* window = runner.getWindow().get();
                    runner.frames(30);
                    runner.screenshot("rainfall_brush_before.png");
                    const glm::ivec2 land{playWindow.x * 2 / 5, playWindow.y * 2 / 5};
                    const auto before = capture(*window);
                    // The right button takes rain away, the left brings it
                    // back; the pointer then moves off the patch, where the
                    // brush's ring would be.
                    const auto stroke = [&](int button, unsigned held, int frames) {
                        Kit::MouseEvent press(window, button, land, held, 0, 0), release(window, button, land, 0, 0, 0);
                        window->getSignalMouseMove().emitEvent(press);
                        window->getSignalMouseDown().emitEvent(press);
                        runner.frames(frames);
                        window->getSignalMouseUp().emitEvent(release);
                        Kit::MouseEvent away(window, 0, {playWindow.x / 2, playWindow.y - 40}, 0, 0, 0);
                        window->getSignalMouseMove().emitEvent(away);
                        runner.frames(10);
                    };
                    stroke(Kit::MouseEvent::RIGHT, Kit::RIGHT_DOWN, 30);
                    runner.screenshot("rainfall_brush_taken_away.png");
                    const auto takenAway = capture(*window);
                    stroke(Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, 3);
                    runner.screenshot("rainfall_brush_brought_back.png");
                    const auto broughtBack = capture(*window);
                    struct Shot {
                        const char* name;
                        const Kit::Surface8u& image;
                    };
                    for (const Shot& shot : {Shot{"before", before}, Shot{"taken away", takenAway},
                                             Shot{"brought back", broughtBack}}) {
                        const glm::ivec3 p = pixelOf(shot.image, land);
                        const auto [index, off] = nearestLegendColour(p);
                        std::fprintf(stderr, "%s: %d %d %d (legend entry %d, off %d)\n", shot.name, p.r, p.g, p.b,
                                     index, off);
                        RUNNER_CHECK(off <= 12);
                    }
                    RUNNER_CHECK(pixelOf(takenAway, land) != pixelOf(before, land));
                    RUNNER_CHECK(pixelOf(broughtBack, land) != pixelOf(takenAway, land));
                }),
                ::testing::ExitedWithCode(0), "");
}

// The preset "None" chosen on the panel takes all rain away: the land in
// the rainfall view turns to the legend's 0. The preset buttons reach the
// panel's command through the panel's name from inside the list's item
// template; when that name went unfound the click did nothing and the view
// kept its rain.
TEST_F(RainfallPainting, ThePresetNoneTurnsTheLandToTheLegendsZero) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    openTheRainfallPanelOverTheWholeValley(runner);
                    Kit::Window* window = runner.getWindow().get();
                    auto& hud = *runner.component<GameUI::Component>().getView();
                    Xaml::ItemsControl* presets = nullptr;
                    std::function<void(Xaml::UIElement*)> find = [&](Xaml::UIElement* element) {
                        if (!presets)
                            presets = dynamic_cast<Xaml::ItemsControl*>(element);
                        for (int i = 0; !presets && element && i < element->GetVisualChildrenCount(); ++i)
                            find(element->GetVisualChild(i));
                    };
                    find(hud.FindName<Xaml::FrameworkElement>("RainfallWidget"));
                    auto* none = presets ? dynamic_cast<Xaml::FrameworkElement*>(presets->ContainerFromIndex(4)) : nullptr;
                    RUNNER_CHECK(none != nullptr);
                    runner.click(runner.centreOf(none));
                    runner.frames(40);
                    runner.screenshot("rainfall_preset_none.png");
                    const glm::ivec2 land{playWindow.x * 2 / 5, playWindow.y * 2 / 5};
                    const glm::ivec3 p = pixelOf(capture(*window), land);
                    const auto [index, off] = nearestLegendColour(p);
                    std::fprintf(stderr, "after None: %d %d %d (legend entry %d, off %d)\n", p.r, p.g, p.b, index, off);
                    RUNNER_CHECK(index == 0 && off <= 12);
                }),
                ::testing::ExitedWithCode(0), "");
}
