// The "Debug" window in the real play mode: hidden at the start, shown over
// the frame with its tabs by Ctrl + backquote, hidden again by the same keys.
// Needs an X display (xvfb-run); the picture is kept in
// build/screenshots/debug_window_open.png.
#include "Games/DefaultHarness.h"
#include "PageDriver.h"

#include "Graphics/GUI/DebugInterface.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/GUI/Manager.h"
#include "Graphics/Window.h"
#include "Games/DebugPages/Display.h"
#include "Games/DebugPages/Interface.h"
#include "Games/DebugPages/Performance.h"
#include "Games/DebugPages/Scenario.h"
#include "Display/Manager.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/World.h"
#include "Util/Scale.h"
#include "Support/WaitUntil.h"

#include <imgui_internal.h>

#include <cstdio>
#include <optional>

namespace {

using namespace DefaultTest;

class DebugWindowInPlay : public RunnerTest {};

// Frames as the kit runs them, with the developer windows' own frame; the
// Debug window's items are named from it.
std::unique_ptr<PageDriver> framesOf(DefaultHarness& runner, const std::string& root = "Debug") {
    return std::make_unique<PageDriver>(
        [&runner] {
            auto& window = *runner.getWindow();
            runner.update();
            window.getSignalDraw().emit();
            runner.draw();
            window.getSignalPostDraw().emit();
        },
        root, PageDriver::Frames{[] {}, [] { ImGui::Context::instance().newFrame(); }});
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
                    // The land stands before the picture the window is set against:
                    // a loaded machine draws it frames later.
                    const auto& display = *runner.play().getDisplay();
                    RUNNER_CHECK(framesUntil([&] { return display.allVisibleLayersReady(); },
                                             [&] { frames->frames(1); }));
                    frames->frames(2);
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

// The display page in play, its debugging and layer sections open: with the
// mouse over the middle of the land the land chunks there are listed, and
// over a tree chunk the line carries the depth its last sort found.
TEST_F(DebugWindowInPlay, TheDisplayPageListsTheChunksUnderTheMouseWithTheirDepth) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    runner.enter("default", {128, 128});
                    const auto frames = framesOf(runner);
                    frames->frames(5);
                    auto* debug = runner.play().getDebugInterface();
                    pressCtrlBackquote(runner);
                    frames->frames(3);
                    openTab(runner, *frames, "display", {"Debugging", "Layers"});
                    RUNNER_CHECK(tabBar()->SelectedTabId == tabOf("display")->ID);
                    auto* page = debug->getPage<Graphics::GUI::Interfaces::Debug::Display>("display");
                    RUNNER_CHECK(page != nullptr);
                    if (!page)
                        return;
                    const auto& world = *runner.play().getWorld();
                    const glm::vec2 middle = glm::vec2(Util::Scale::multiply(world.size, world.resolution)) * 0.5f;
                    page->setMousePosition({middle.x, 0.0f, middle.y});
                    auto& display = *runner.play().getDisplay();
                    int land = 0;
                    for (const auto& [name, layer] : display.layersByName) {
                        if (name == "land")
                            break;
                        ++land;
                    }
                    frames->choose({"DebugInterfaceTabBar", "display", "Layers", "Layer"}, land, "land");
                    frames->frames(2);
                    // Scrolled down to the chunk lines for the picture.
                    ImGui::SetScrollY(ImGui::FindWindowByName("Debug"), 100000.0f);
                    frames->frames(2);
                    frames->frame({}, [&] { runner.screenshot("debug_window_display.png"); });
                    RUNNER_CHECK(frames->shows("Chunks"));
                    RUNNER_CHECK(frames->shows("Debug Chunks"));
                    RUNNER_CHECK(frames->shows("Position:") && frames->shows("Depth: "));
                    if (!frames->shows("Depth: "))
                        std::fprintf(stderr, "%s\n", frames->shown().c_str());

                    // The trees' chunks are sorted back to front off the main
                    // thread; the line shows where that sort found them.
                    int trees = 0;
                    for (const auto& [name, layer] : display.layersByName) {
                        if (name == "trees")
                            break;
                        ++trees;
                    }
                    frames->choose({"DebugInterfaceTabBar", "display", "Layers", "Layer"}, trees, "trees");
                    frames->frames(5);
                    const auto layer = display.findLayer("trees");
                    RUNNER_CHECK(layer != nullptr);
                    if (!layer)
                        return;
                    std::optional<Display::Layers::ChunkNode> sorted;
                    for (const auto& [node, chunk] : layer->chunks)
                        if (!sorted && display.chunkDepth(layer->getId(), node) >= 0.0f)
                            sorted = node;
                    RUNNER_CHECK(sorted.has_value());
                    if (!sorted)
                        return;
                    const glm::ivec2 centre = sorted->position + sorted->size / 2;
                    page->setMousePosition({float(centre.x), 0.0f, float(centre.y)});
                    char line[128];
                    frames->frame();
                    std::snprintf(line, sizeof line, "Position: %6d %6d Depth: %.1f Size: %5d %5d", sorted->position.x,
                                  sorted->position.y, double(display.chunkDepth(layer->getId(), *sorted)),
                                  sorted->size.x, sorted->size.y);
                    RUNNER_CHECK(frames->shows(line));
                    if (!frames->shows(line))
                        std::fprintf(stderr, "%s not in\n%s\n", line, frames->shown().c_str());
                    ImGui::SetScrollY(ImGui::FindWindowByName("Debug"), 100000.0f);
                    frames->frames(2);
                    frames->frame({}, [&] { runner.screenshot("debug_window_display_trees.png"); });
                }),
                ::testing::ExitedWithCode(0), "");
}

// The "Debug Information" window in play, switched on from the display
// page's Misc section: it lists every store of the world and every layer of
// the display, and a layer's node tells whether the layer is drawn as it is
// at that frame (build/screenshots/debug_information.png).
TEST_F(DebugWindowInPlay, TheDisplayPageShowsTheInformationTreeOfTheWorldsStoresAndLayers) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    runner.enter("default", {128, 128});
                    const auto frames = framesOf(runner);
                    frames->frames(5);
                    const auto& interfaces = runner.play().getWindow()->getGUIManager()->interfaces;
                    const auto information = std::dynamic_pointer_cast<Graphics::GUI::DebugInterface>(
                        interfaces.at("debug"));
                    RUNNER_CHECK(information && !information->isVisible());
                    if (!information)
                        return;
                    RUNNER_CHECK(!frames->shows("Stores"));

                    pressCtrlBackquote(runner);
                    frames->frames(3);
                    openTab(runner, *frames, "display", {"Misc"});
                    frames->click({"DebugInterfaceTabBar", "display", "Misc", "Debug Information Visible"});
                    frames->frames(2);
                    RUNNER_CHECK(information->isVisible());
                    const ImGuiWindow* shown = ImGui::FindWindowByName("Debug Information");
                    RUNNER_CHECK(shown && shown->WasActive);
                    RUNNER_CHECK(frames->shows("Stores") && frames->shows("Layers"));

                    // The tree's nodes are opened in its own window, as a click on them would.
                    const auto tree = framesOf(runner, "Debug Information");
                    const auto& world = *runner.play().getWorld();
                    const auto& display = *runner.play().getDisplay();
                    RUNNER_CHECK(!world.updateService->getStores().empty());
                    tree->setOpen({"Stores"});
                    tree->setOpen({"Layers"});
                    tree->setOpen({"Layers", "land"});
                    tree->frames(2);
                    for (const auto& [name, store] : world.updateService->getStores()) {
                        RUNNER_CHECK(tree->shows(name));
                        if (!tree->shows(name))
                            std::fprintf(stderr, "store %s not in\n%s\n", name.c_str(), tree->shown().c_str());
                    }
                    for (const auto& [name, layer] : display.layersByName)
                        RUNNER_CHECK(tree->shows(name));
                    RUNNER_CHECK(!tree->shows("Layer Information"));
                    RUNNER_CHECK(tree->shows("true") && !tree->shows("false"));
                    if (!tree->shows("true") || tree->shows("false"))
                        std::fprintf(stderr, "%s\n", tree->shown().c_str());
                    ImGui::SetScrollY(ImGui::FindWindowByName("Debug Information"), 0.0f);
                    tree->frame({}, [&] { runner.screenshot("debug_information.png"); });
                    // Scrolled down to the layers (build/screenshots/debug_information_layers.png).
                    ImGui::SetScrollY(ImGui::FindWindowByName("Debug Information"), 100000.0f);
                    tree->frames(2);
                    tree->frame({}, [&] { runner.screenshot("debug_information_layers.png"); });

                    // Asked afresh every frame: a hidden layer says so at once.
                    runner.play().getDisplay()->setLayerVisible("land", false);
                    tree->frame();
                    RUNNER_CHECK(tree->shows("false"));
                    if (!tree->shows("false"))
                        std::fprintf(stderr, "%s\n", tree->shown().c_str());
                    runner.play().getDisplay()->setLayerVisible("land", true);

                    frames->click({"DebugInterfaceTabBar", "display", "Misc", "Debug Information Visible"});
                    frames->frames(2);
                    RUNNER_CHECK(!information->isVisible());
                    RUNNER_CHECK(!frames->shows("Stores"));
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
