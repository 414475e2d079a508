// The smallest window the game opens (640 x 480, what a nonsense size in the
// settings gives) at the largest interface size the settings offer: the
// pages are drawn smaller, so every screen's buttons stay inside the window.
// The player's path from the menu through the settings, the sandbox page, a
// new map's save and load pages and pause menu, to the campaign screen.
// Screenshots: build/screenshots/small_window_*.png.
#include "GameModesHarness.h"

#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Util/Config.h"
#include "Util/SettingRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace GameModes;
using Games::Components::GameUI::SidebarButton;

constexpr glm::ivec2 smallest{640, 480};

float largestInterfaceSize() {
    const auto& ranges = Util::configRanges();
    const auto row = std::find_if(ranges.begin(), ranges.end(),
                                  [](const Util::SettingRange& range) { return std::string(range.key) == "uiScale"; });
    return row == ranges.end() ? 0.0f : float(row->maximum);
}

bool inside(Xaml::UIElement* element) {
    if (!element || !element->GetIsVisible())
        return false;
    const Xaml::Rect r = onWindow(*element);
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= float(smallest.x) &&
           r.y + r.height <= float(smallest.y);
}

// The named elements of a page, null where there is none.
std::vector<Xaml::UIElement*> named(Xaml::FrameworkElement* page, std::initializer_list<const char*> names) {
    std::vector<Xaml::UIElement*> found;
    for (const char* name : names)
        found.push_back(page ? page->FindName<Xaml::FrameworkElement>(name) : nullptr);
    return found;
}

// Every entry of a page's list.
std::vector<Xaml::UIElement*> entries(Xaml::FrameworkElement* page, const char* list) {
    auto* items = page ? page->FindName<Xaml::ItemsControl>(list) : nullptr;
    std::vector<Xaml::UIElement*> found;
    for (int i = 0; items && i < items->GetItemCount(); ++i)
        found.push_back(items->ContainerFromIndex(i));
    if (found.empty())
        found.push_back(nullptr);
    return found;
}

// Frames until the HUD's sidebar can be clicked.
void untilTheSidebar(ModesHarness& runner) {
    for (int frame = 0; frame < 240 && runner.centreOfSidebarItem(SidebarButton::IO).x < 0; ++frame)
        runner.frames(1);
    runner.frames(10);
}

// A screen on the way: how the player gets to it from the one before, and
// what of it must lie inside the window.
struct Screen {
    const char* name;
    std::function<void(ModesHarness&)> reach;
    std::function<std::vector<Xaml::UIElement*>(ModesHarness&)> shown;
};

const std::vector<Screen> screens = {
    {"main_menu", [](ModesHarness& runner) { runner.settle(); },
     [](ModesHarness& runner) { return entries(runner.menu().getPage().page, "MenuItems"); }},
    {"settings",
     [](ModesHarness& runner) {
         runner.click(runner.itemCentre(2));
         runner.frames(200);
     },
     [](ModesHarness& runner) { return named(runner.menu().getSettings()->getPage().page, {"Back"}); }},
    {"sandbox",
     [](ModesHarness& runner) {
         runner.click(runner.centreOf(runner.menu().getSettings()->getPage().page->FindName<Xaml::FrameworkElement>("Back")));
         runner.frames(10);
         runner.openSandbox();
     },
     [](ModesHarness& runner) {
         return named(&runner.sandbox(), {"BackButton", "Tabs", "MapSize", "CollisionStartGame"});
     }},
    {"save",
     [](ModesHarness& runner) {
         runner.startTinyMap();
         untilTheSidebar(runner);
         runner.open(SidebarButton::SAVE);
     },
     [](ModesHarness& runner) {
         return named(runner.saves().savePage(), {"SaveFilename", "NewVersionButton", "SaveCancelButton", "SaveButton"});
     }},
    {"load",
     [](ModesHarness& runner) {
         runner.pressEscape();
         runner.frames(3);
         runner.open(SidebarButton::LOAD);
     },
     [](ModesHarness& runner) { return named(runner.saves().loadPage(), {"SaveList", "BackButton", "LoadButton"}); }},
    {"pause_menu",
     [](ModesHarness& runner) {
         runner.pressEscape();
         runner.frames(3);
         runner.pressEscape();
         runner.frames(10);
     },
     [](ModesHarness& runner) { return entries(runner.pauseMenu().getPage().page, "MenuItems"); }},
    {"campaign",
     [](ModesHarness& runner) {
         runner.click(runner.centreOf(runner.pauseEntry(2)));
         runner.frames(2);
         runner.openCampaign();
     },
     [](ModesHarness& runner) {
         auto* campaign = runner.front<TestCampaign>();
         return named(campaign ? campaign->getScreen()->getPage().page : nullptr, {"Missions", "StartMission", "Back"});
     }},
};

class SmallWindow : public RunnerTest {};

TEST_F(SmallWindow, EveryScreenStaysInsideAtTheLargestInterfaceSize) {
    EXPECT_EXIT(
        {
            // Stored before the start, as a player's file holds it.
            Harness::before = [] { Util::Config::instance().setUiScale(largestInterfaceSize()); };
            Harness::scenario = [this](Harness& base) {
                auto& runner = static_cast<ModesHarness&>(base);
                makeCampaign(home);
                runner.settle();
                RUNNER_CHECK(runner.getWindow()->getSize() == smallest);
                RUNNER_CHECK(largestInterfaceSize() > 1.0f);
                RUNNER_CHECK(Games::Game::uiManager()->getShownScale() < 1.0f);
                for (const Screen& screen : screens) {
                    screen.reach(runner);
                    runner.screenshot(std::string("small_window_") + screen.name + ".png");
                    const auto shown = screen.shown(runner);
                    for (size_t i = 0; i < shown.size(); ++i)
                        if (!inside(shown[i])) {
                            std::fprintf(stderr, "%s: element %zu is not inside the window\n", screen.name, i);
                            RUNNER_CHECK(inside(shown[i]));
                        }
                }
                CampaignFiles::keeper().reset();
            };
            runGame<ModesHarness>(smallest);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
