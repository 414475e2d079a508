// The "Debug" window in the real play mode: hidden at the start, shown over
// the frame with its tabs by Ctrl + backquote, hidden again by the same keys.
// Needs an X display (xvfb-run); the picture is kept in
// build/screenshots/debug_window_open.png.
#include "Games/DefaultHarness.h"
#include "PageDriver.h"

#include "Graphics/GUI/ImGui/Context.h"
#include "Games/DebugPages/Interface.h"
#include "Games/DebugPages/Performance.h"
#include "Games/DebugPages/Scenario.h"

#include <imgui_internal.h>

namespace {

using namespace DefaultTest;

class DebugWindowInPlay : public RunnerTest {};

// Frames as the kit runs them, with the developer windows' own frame; the
// Debug window's items are named from it.
std::unique_ptr<PageDriver> framesOf(DefaultHarness& runner) {
    return std::make_unique<PageDriver>(
        [&runner] {
            auto& window = *runner.getWindow();
            runner.update();
            window.getSignalDraw().emit();
            runner.draw();
            window.getSignalPostDraw().emit();
        },
        "Debug", PageDriver::Frames{[] {}, [] { ImGui::Context::instance().newFrame(); }});
}

void pressCtrlBackquote(DefaultHarness& runner) {
    Kit::Window* window = runner.getWindow().get();
    Kit::KeyEvent ctrl(window, 306, 0, 0, 0), backquote(window, 96, 0, 0, 0);
    window->getSignalKeyDown().emitEvent(ctrl);
    window->getSignalKeyDown().emitEvent(backquote);
    window->getSignalKeyUp().emitEvent(backquote);
    window->getSignalKeyUp().emitEvent(ctrl);
}

// Drawn in the last frame.
bool debugWindowShown() {
    ImGuiWindow* window = ImGui::FindWindowByName("Debug");
    return window && window->WasActive;
}

ImGuiTabBar* tabBar() { return GImGui->TabBars.GetByKey(ImGui::FindWindowByName("Debug")->GetID("DebugInterfaceTabBar")); }

std::vector<std::string> tabLabels() {
    std::vector<std::string> labels;
    if (ImGuiTabBar* bar = tabBar())
        for (const ImGuiTabItem& tab : bar->Tabs)
            labels.emplace_back(bar->GetTabName(&tab));
    return labels;
}

const ImGuiTabItem* tabOf(const char* label) {
    ImGuiTabBar* bar = tabBar();
    for (const ImGuiTabItem& tab : bar->Tabs)
        if (std::string(bar->GetTabName(&tab)) == label)
            return &tab;
    return nullptr;
}

// Clicks a tab with the mouse, through the game's window, and opens some of
// its tree nodes.
void openTab(DefaultHarness& runner, PageDriver& frames, const char* label, std::initializer_list<const char*> nodes) {
    const ImGuiTabBar* bar = tabBar();
    const ImGuiTabItem* tab = tabOf(label);
    const glm::ivec2 at(int(bar->BarRect.Min.x + tab->Offset + tab->Width * 0.5f), int(bar->BarRect.GetCenter().y));
    Kit::Window* window = runner.getWindow().get();
    Kit::MouseEvent move(window, Kit::MouseEvent::NONE, at, 0, 0, 0);
    window->getSignalMouseMove().emitEvent(move);
    frames.frame();
    Kit::MouseEvent press(window, Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0), release = press;
    window->getSignalMouseDown().emitEvent(press);
    frames.frame();
    window->getSignalMouseUp().emitEvent(release);
    // Dear ImGui reads the input as its next frame starts: the press is seen
    // one frame on, and the tab bar moves to the pressed tab the frame after.
    frames.frames(3);
    for (const char* node : nodes)
        frames.setOpen({"DebugInterfaceTabBar", label, node});
}

TEST_F(DebugWindowInPlay, CtrlBackquoteShowsTheWindowWithItsTabsOverTheFrameAndHidesItAgain) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    runner.enter();
                    const auto frames = framesOf(runner);
                    frames->frames(5);
                    auto* debug = runner.play().getDebugInterface();
                    RUNNER_CHECK(debug && !debug->isVisible());
                    RUNNER_CHECK(!debugWindowShown());
                    const Kit::Surface8u closed = capture(*runner.getWindow());

                    pressCtrlBackquote(runner);
                    RUNNER_CHECK(debug->isVisible());
                    frames->frames(3);
                    RUNNER_CHECK(debugWindowShown());
                    const auto labels = tabLabels();
                    for (const char* key : {"memory", "performance"})
                        RUNNER_CHECK(std::find(labels.begin(), labels.end(), key) != labels.end());
                    RUNNER_CHECK(std::is_sorted(labels.begin(), labels.end()));

                    // The picture of the last frame, before the next one starts.
                    auto& window = *runner.getWindow();
                    Kit::Surface8u open;
                    frames->frame({}, [&] {
                        runner.screenshot("debug_window_open.png");
                        open = capture(window);
                    });
                    const ImGuiWindow* shown = ImGui::FindWindowByName("Debug");
                    int changed = 0, inside = 0;
                    for (int y = int(shown->Pos.y); y < int(shown->Pos.y + shown->Size.y) && y < playWindow.y; ++y)
                        for (int x = int(shown->Pos.x); x < int(shown->Pos.x + shown->Size.x) && x < playWindow.x; ++x) {
                            const uint8_t *a = closed.getData(x, y), *b = open.getData(x, y);
                            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
                            ++inside;
                        }
                    std::fprintf(stderr, "debug window at %.0f, %.0f size %.0f x %.0f: %d of %d pixels changed\n",
                                 shown->Pos.x, shown->Pos.y, shown->Size.x, shown->Size.y, changed, inside);
                    RUNNER_CHECK(inside > 0 && changed > inside / 2);

                    openTab(runner, *frames, "performance",
                            {"Config", "GPU Overall Graph", "GPU Render Graph", "Timings"});
                    RUNNER_CHECK(tabBar()->SelectedTabId == tabOf("performance")->ID);
                    frames->frames(3);
                    frames->frame({}, [&] { runner.screenshot("debug_window_performance.png"); });
                    auto* performance = debug->getPage<Graphics::GUI::Interfaces::Debug::Performance>("performance");
                    RUNNER_CHECK(performance && !performance->getFrames().empty());

                    // The scenario page: with no scenario loaded it offers the
                    // chooser and making one from the world in play
                    // (build/screenshots/debug_window_scenario.png).
                    RUNNER_CHECK(tabOf("scenario") != nullptr);
                    if (tabOf("scenario")) {
                        openTab(runner, *frames, "scenario", {});
                        RUNNER_CHECK(tabBar()->SelectedTabId == tabOf("scenario")->ID);
                        frames->frames(2);
                        frames->frame({}, [&] { runner.screenshot("debug_window_scenario.png"); });
                        RUNNER_CHECK(debug->getPage<Graphics::GUI::Interfaces::Debug::Scenario>("scenario") != nullptr);
                    }

                    pressCtrlBackquote(runner);
                    RUNNER_CHECK(!debug->isVisible());
                    frames->frames(2);
                    RUNNER_CHECK(!debugWindowShown());
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
