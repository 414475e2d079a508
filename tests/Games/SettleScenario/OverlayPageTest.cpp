// The scenario overlay page loaded from its XAML over a test play mode's
// HUD: which panel shows for which building, where it hangs, and the
// completion message's two buttons. Screenshots go to
// build/screenshots/settle_overlay_*.png. Needs an X display (xvfb-run).
#include "Games/HudHarness.h"

#include "Games/Components/SettleScenario/GUI/Overlay.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Xaml/Panels.h"

#include <filesystem>

namespace {

using namespace HudTest;
using Games::Components::SettleScenario::CurrencyType;
using Games::Components::SettleScenario::OverlayView;

// These tests drive the overlay page through its view's setters and commands, then read back what
// the named XAML elements show and where they sit. Each test body runs under EXPECT_EXIT in a
// child process, which must end with code 0. Inside it, playHud supplies a harness and Page loads
// the overlay on top of it. Visibility is checked straight after a setter or command, but sizes
// and positions are read only after Page has run some frames.
class SettleOverlay : public RunnerTest {};

using Visibility = Xaml::Visibility;

struct Page {
    // The harness must outlive the page, which keeps a reference to it and is built from its
    // registry.
    explicit Page(HudHarness& runner)
        : runner(runner), page(runner.play().getRegistry().get<Graphics::GUI::DHNoesis::Manager>(),
                               "widgets/settle_scenario/Page.xaml", runner.play().getRegistry()) {
        page.coverWindow();
        // view() dereferences this pointer unchecked, so a page that failed to load must stop
        // here. The assert texts go to stderr first, and exit code 4 differs from the expected 0,
        // so the test fails with its reason printed.
        if (!page.page) {
            for (const auto& text : Util::reportedAssertTexts())
                std::fprintf(stderr, "%s\n", text.c_str());
            std::exit(4);
        }
        frames(2);
    }
    OverlayView& view() { return *page.page; }
    Xaml::FrameworkElement* element(const char* name) { return view().FindName<Xaml::FrameworkElement>(name); }
    // A missing element reads as Hidden, a value no check here expects, so a renamed element fails
    // both the Visible and the Collapsed comparisons.
    Visibility shown(const char* name) { return element(name) ? element(name)->GetVisibility() : Visibility::Hidden; }
    // Frames of the HUD with the page drawn over it.
    void frames(int count) {
        // The HUD is drawn before the page, so the overlay lands on top of it. The fixed time step
        // keeps the page's time independent of how fast the machine runs.
        for (int i = 0; i < count; ++i) {
            runner.update();
            runner.draw();
            page.drawTree(hudWindow, Simulation::Data::TimeElapsed::fixedFrame());
        }
    }
    // The path is relative to the working directory. Run frames() after a change first, so that
    // the window holds the new state.
    void screenshot(const std::string& name) {
        std::filesystem::create_directories("screenshots");
        Kit::writeImage("screenshots/" + name, capture(*runner.getWindow()));
    }

    HudHarness& runner;
    Graphics::GUI::DHNoesis::InterfaceTemplate<OverlayView> page;
};

TEST_F(SettleOverlay, OnlyTheChosenPanelShowsAndOnlyWhileTheFlagIsSet) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Page page(runner);
                    OverlayView& view = page.view();
                    RUNNER_CHECK(page.element("BuildingOverlay") && page.element("BuildingOverlayMill"));
                    RUNNER_CHECK(page.shown("BuildingOverlay") == Visibility::Collapsed);
                    RUNNER_CHECK(page.shown("BuildingOverlayMill") == Visibility::Collapsed);
                    RUNNER_CHECK(page.shown("ScenarioCompleted") == Visibility::Collapsed);
                    RUNNER_CHECK(view.getPanelType() == 0 && !view.isPanelVisible());

                    struct Step {
                        const char* name;
                        std::function<void()> change;
                        Visibility generic, mill;
                    };
                    // The steps build on each other, so their order matters. The first picks the
                    // mill while the flag is off and shows nothing; the second sets only the flag,
                    // and the mill panel appears from the type chosen earlier.
                    const Step steps[] = {
                        {"mill chosen while hidden", [&] { view.setBuildingOverlayType(1); }, Visibility::Collapsed,
                         Visibility::Collapsed},
                        {"shown", [&] { view.setBuildingOverlayVisible(true); }, Visibility::Collapsed, Visibility::Visible},
                        {"general again", [&] { view.setBuildingOverlayType(0); }, Visibility::Visible, Visibility::Collapsed},
                        {"type 2 is the general one", [&] { view.setBuildingOverlayType(2); }, Visibility::Visible,
                         Visibility::Collapsed},
                        {"hidden", [&] { view.setBuildingOverlayVisible(false); }, Visibility::Collapsed,
                         Visibility::Collapsed},
                    };
                    for (const Step& step : steps) {
                        // No frame runs between the change and the checks, so visibility has to
                        // follow the setter at once.
                        step.change();
                        std::fprintf(stderr, "%s\n", step.name);
                        RUNNER_CHECK(page.shown("BuildingOverlay") == step.generic);
                        RUNNER_CHECK(page.shown("BuildingOverlayMill") == step.mill);
                    }
                    // The type is kept as given: 2 shows the general panel but is not turned into
                    // 0, and hiding does not reset it.
                    RUNNER_CHECK(view.getPanelType() == 2);

                    // Shown under the pointer, centred on it, 30 pixels below.
                    view.setBuildingOverlayType(1);
                    view.setBuildingOverlayVisible(true);
                    view.getHover().setName("building_MILL");
                    page.frames(3);
                    view.setBuildingOverlayPosition({700.0f, 170.0f});
                    page.frames(2);
                    page.screenshot("settle_overlay_mill.png");
                    auto* mill = page.element("BuildingOverlayMill");
                    // A panel that was not laid out would have width 0 and could pass the centring
                    // check below with its left edge at 700.
                    RUNNER_CHECK(mill->GetActualWidth() > 100.0f);
                    // For example, a panel 240 wide must have its left edge at 580, since 580 +
                    // 120 = 700. The top is 170 + 30 = 200.
                    RUNNER_CHECK(std::abs(Xaml::Canvas::GetLeft(mill) + mill->GetActualWidth() / 2.0f - 700.0f) < 1.0f);
                    RUNNER_CHECK(Xaml::Canvas::GetTop(mill) == 200.0f);

                    // Near the window's edges it slides along them and stays
                    // whole inside the window, its buttons within reach.
                    struct Edge {
                        const char* name;
                        glm::vec2 point;
                    };
                    // Each point leaves too little room for the usual placement. At the bottom
                    // edge the top would fall at height - 20 + 30, already 10 pixels below the
                    // window.
                    const Edge edges[] = {
                        {"right edge", {float(hudWindow.x) - 10.0f, 200.0f}},
                        {"left edge", {5.0f, 200.0f}},
                        {"bottom edge", {640.0f, float(hudWindow.y) - 20.0f}},
                        {"bottom right corner", {float(hudWindow.x) - 5.0f, float(hudWindow.y) - 5.0f}},
                    };
                    for (const Edge& edge : edges) {
                        view.setBuildingOverlayPosition(edge.point);
                        page.frames(2);
                        const float left = Xaml::Canvas::GetLeft(mill), top = Xaml::Canvas::GetTop(mill);
                        // The half pixel allows for rounding in the far edges.
                        const bool inside = left >= 0.0f && top >= 0.0f &&
                                            left + mill->GetActualWidth() <= float(hudWindow.x) + 0.5f &&
                                            top + mill->GetActualHeight() <= float(hudWindow.y) + 0.5f;
                        if (!inside)
                            std::fprintf(stderr, "%s: panel at %.0f,%.0f size %.0fx%.0f\n", edge.name, left, top,
                                         mill->GetActualWidth(), mill->GetActualHeight());
                        RUNNER_CHECK(inside);
                        // Nor does it lie under the pointer, whose click is the land's.
                        const bool overPointer = edge.point.x >= left && edge.point.x < left + mill->GetActualWidth() &&
                                                 edge.point.y >= top && edge.point.y < top + mill->GetActualHeight();
                        // Being inside is not enough: a panel merely pushed up at the bottom edge
                        // until it fits would cover the pointer if it were taller than 20 pixels.
                        RUNNER_CHECK(!overPointer);
                    }
                    page.screenshot("settle_overlay_mill_corner.png");

                    // The mill's choice comes out of the page.
                    std::vector<int> chosen;
                    // Declared after the vector its callback fills, so it is destroyed first.
                    Util::Listener listener;
                    view.millCurrencyChanged.connect(listener, [&](const CurrencyType& type) { chosen.push_back(type); });
                    view.getHover().mill->setSelectedCurrencyIndex(2);
                    // Comparing the whole list also catches a choice that is announced twice.
                    RUNNER_CHECK(chosen == std::vector<int>{CurrencyType::STONE});
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SettleOverlay, TheCompletionMessageContinuesQuietlyOrAsksToLeave) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Page page(runner);
                    OverlayView& view = page.view();
                    int exits = 0, other = 0;
                    Util::Listener listener;
                    view.exitClicked.connect(listener, [&](const bool&) { ++exits; });
                    // These four signals share one counter, so any stray one shows up in the
                    // checks below.
                    for (auto* signal : {&view.removeClicked, &view.moveClicked, &view.upgradeClicked, &view.unhovered})
                        signal->connect(listener, [&](const bool&) { ++other; });
                    view.setScenarioCompletedVisible(true);
                    page.frames(3);
                    page.screenshot("settle_overlay_completed.png");
                    RUNNER_CHECK(page.shown("ScenarioCompleted") == Visibility::Visible);
                    // The command is executed directly, so the test does not depend on where the
                    // button lies or on pointer input.
                    view.getData().getContinueCommand()->Execute(Xaml::Value());
                    RUNNER_CHECK(page.shown("ScenarioCompleted") == Visibility::Collapsed);
                    // Continuing closes the message inside the page and raises none of the five
                    // signals.
                    RUNNER_CHECK(exits == 0 && other == 0);
                    view.getData().getExitCommand()->Execute(Xaml::Value());
                    // Leaving is announced exactly once, and again without any of the other four.
                    RUNNER_CHECK(exits == 1 && other == 0);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
