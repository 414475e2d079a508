// The smallest window the game opens (640 x 480, what a nonsense size in the
// settings gives) at the largest interface size the settings offer: the
// pages are drawn smaller, so every button stays inside the window.
#include "MenuHarness.h"

#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Util/Config.h"

#include <gtest/gtest.h>

namespace {

using namespace MenuTest;

constexpr glm::ivec2 smallest{640, 480};

// The pages' units are the window's pixels over the interface size shown.
float shownScale(MenuHarness& runner) {
    return runner.getGames().front().game->getRegistry().get<Graphics::GUI::DHNoesis::Manager>().getShownScale();
}

bool inside(Xaml::UIElement* element, float scale) {
    if (!element)
        return false;
    const Xaml::Rect r = element->GetViewBounds();
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && (r.x + r.width) * scale <= float(smallest.x) &&
           (r.y + r.height) * scale <= float(smallest.y);
}

class SmallWindow : public RunnerTest {};

TEST_F(SmallWindow, TheMainMenusExitAndTheSettingsBackStayInsideAtTheLargestInterfaceSize) {
    EXPECT_EXIT(
        {
            // Stored before the start, as a player's file holds it.
            Harness::before = [] { Util::Config::instance().setUiScale(2.0f); };
            Harness::scenario = [](Harness& base) {
                auto& runner = static_cast<MenuHarness&>(base);
                runner.settle();
                RUNNER_CHECK(runner.getWindow()->getSize() == smallest);
                auto& menu = runner.menu();
                auto* items = menu.getPage().page->FindName<Xaml::ItemsControl>("MenuItems");
                RUNNER_CHECK(items && items->GetItemCount() == 5);
                runner.screenshot("small_window_main_menu.png");
                const float scale = shownScale(runner);
                RUNNER_CHECK(scale < 1.0f);
                RUNNER_CHECK(inside(items->ContainerFromIndex(4), scale));

                runner.click(glm::ivec2(glm::vec2(runner.itemCentre(2)) * scale));
                auto* settings = menu.getSettings();
                RUNNER_CHECK(settings && settings->isVisible());
                for (int i = 0; i < 200; ++i) {
                    runner.update();
                    runner.draw();
                }
                runner.screenshot("small_window_settings.png");
                RUNNER_CHECK(inside(settings->getPage().page->FindName<Xaml::FrameworkElement>("Back"), scale));
            };
            runGame<MenuHarness>(smallest);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
