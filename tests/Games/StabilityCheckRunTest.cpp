// The stability check reached as a quick start's first mode in the real
// runner: its developer window over the empty colour, then a buffer shown
// once some are made and filled. Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "Games/StabilityCheck.h"
#include "Util/Config.h"

namespace {

using namespace MenuTest;

// A frame as the kit runs it, the developer windows drawn after the mode.
void frame(Harness& runner) {
    runner.update();
    runner.draw();
    runner.getWindow()->getSignalPostDraw().emit();
}

TEST_F(RunnerTest, TheStabilityCheckShowsItsWindowThenABufferOfTheCard) {
    EXPECT_EXIT(([] {
                    Harness::before = [] {
                        Util::Config::instance().setBool("quickstart", true);
                        Util::Config::instance().setString("quickstart_game", "stability");
                    };
                    Harness::scenario = [](Harness& base) {
                        auto& runner = static_cast<MenuHarness&>(base);
                        RUNNER_CHECK(dynamic_cast<Games::StabilityCheck*>(runner.getGames().front().game.get()));
                        for (int i = 0; i < 3; ++i)
                            frame(runner);
                        runner.screenshot("stability_empty.png");
                        RUNNER_CHECK(near(runner.windowPixel(630, 10), glm::vec3(0.0f, 0.5f, 1.0f)));

                        auto& state = Games::StabilityCheck::state();
                        state.layerSize = {64, 64};
                        state.layerCount = 4;
                        Games::StabilityCheck::allocate();
                        Games::StabilityCheck::render();
                        for (int i = 0; i < 30; ++i)
                            frame(runner);
                        runner.screenshot("stability_buffer.png");
                        RUNNER_CHECK(!near(runner.windowPixel(630, 10), glm::vec3(0.0f, 0.5f, 1.0f)));
                    };
                    runGame<MenuHarness>({640, 400});
                }()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
