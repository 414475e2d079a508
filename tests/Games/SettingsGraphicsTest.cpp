// The graphics rows of the settings screen over the main menu in the real
// runner: what the first start chose for this renderer, shown and moved
// through window events. Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "Display/FirstStartDefaults.h"
#include "Games/Components/Settings/Component.h"
#include "Platform/Xaml/RangeBase.h"
#include "Platform/Xaml/ScrollViewer.h"
#include "Util/Config.h"
#include "Util/Signal.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace MenuTest;

Games::Components::Settings::Component& settingsOf(MenuHarness& runner) { return *runner.menu().getSettings(); }

class SettingsGraphics : public RunnerTest {};

// The render distance and plant density rows show what the first start chose
// for this renderer, and a press on a slider's track, as the player's mouse
// sends it, moves the setting the world and the display listen to, and the
// file the next start reads. The View distance row moves every distance from
// the first start's, the trees' cards too, within their own row.
TEST_F(SettingsGraphics, TheRenderDistanceAndPlantDensityRowsShowTheFirstStartsChoiceAndMoveTheSetting) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    auto& config = Util::Config::instance();
                    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                    const Display::GraphicsDefaults chosen = Display::graphicsDefaultsFor(name ? name : "");
                    RUNNER_CHECK(config.performanceSettings.singleConfig == chosen.renderDistance);
                    const float density = Util::PerformanceSettings().globalTreeDensity;
                    RUNNER_CHECK(config.performanceSettings.globalTreeDensity == density);
                    Util::PerformanceSettings heard = config.performanceSettings;
                    Util::Listener listener;
                    config.performanceSettingsChanged.connect(
                        listener, [&](const Util::PerformanceSettings& record) { heard = record; });
                    runner.settle();
                    runner.click(runner.itemCentre(2));
                    runner.settle();
                    auto& page = *settingsOf(runner).getPage().page;
                    auto* rows = page.FindName<Xaml::ScrollViewer>("Rows");
                    RUNNER_CHECK(rows != nullptr);
                    if (!rows)
                        return;
                    const struct {
                        const char* slider;
                        int shown;
                        // Where along the track the press lands, and the value it sets.
                        float at;
                        int moved;
                        float Util::PerformanceSettings::*field;
                        const char* screenshot;
                        bool movesDistances;
                    } cases[] = {
                        {"RenderDistance", int(chosen.renderDistance * 100.0f), 0.9f, 90,
                         &Util::PerformanceSettings::singleConfig, "settings_render_distance_row.png", true},
                        {"PlantDensity", int(density * 100.0f), 0.2f, 60,
                         &Util::PerformanceSettings::globalTreeDensity, "settings_plant_density_row.png", false},
                    };
                    for (const auto& c : cases) {
                        auto* slider = page.FindName<Xaml::Slider>(c.slider);
                        RUNNER_CHECK(slider != nullptr);
                        if (!slider)
                            continue;
                        RUNNER_CHECK(runner.wheelIntoView(*rows, *slider));
                        RUNNER_CHECK(int(slider->GetValue()) == c.shown);
                        runner.screenshot(c.screenshot);
                        // The thumb's centre travels the track less the thumb's width.
                        const Xaml::Rect track = onWindow(*slider);
                        const float thumb = 10.0f * track.width / slider->GetRenderSize().width;
                        const glm::ivec2 press{int(track.x + thumb / 2 + c.at * (track.width - thumb) + 0.5f),
                                               int(track.y + track.height / 2)};
                        const Util::PerformanceSettings before = config.performanceSettings;
                        runner.click(press);
                        runner.settle();
                        RUNNER_CHECK(std::abs(slider->GetValue() - c.moved) <= 1.0);
                        const float set = config.performanceSettings.*c.field;
                        // The row keeps whole percents of where the thumb stands.
                        RUNNER_CHECK(std::lround(set * 100.0f) == long(slider->GetValue()));
                        RUNNER_CHECK(heard.*c.field == set);
                        RUNNER_CHECK(Util::PerformanceSettings::read(Util::Config::performanceSettingsPath()).*c.field ==
                                     set);
                        const auto& trees = config.performanceSettings.biomeTreeBillboardBoundary;
                        const auto& grass = config.performanceSettings.grassBoundary;
                        std::fprintf(stderr, "%s: trees' cards reach %.0f (were %.0f), grass %.0f (was %.0f)\n",
                                     c.slider, trees.start, before.biomeTreeBillboardBoundary.start, grass.start,
                                     before.grassBoundary.start);
                        if (!c.movesDistances)
                            continue;
                        // Where the row alone puts the trees and the grass, within their own rows.
                        RUNNER_CHECK(trees.start > before.biomeTreeBillboardBoundary.start);
                        RUNNER_CHECK(grass.start > before.grassBoundary.start);
                        RUNNER_CHECK(trees.centre == config.performanceSettings.atSingleConfig(trees).centre);
                        RUNNER_CHECK(trees.centre >= trees.minimum && trees.centre <= trees.maximum);
                        RUNNER_CHECK(heard.biomeTreeBillboardBoundary.start == trees.start);
                    }
                    runner.screenshot("settings_render_distance_moved.png");
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
