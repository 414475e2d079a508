// The "random" autoplayer chosen in the configuration drives the real game
// from the main menu: the sandbox, its test world, the toolbar's speed and
// erosion, then its own rounds over the world. Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "Games/Autoplay/Player.h"
#include "Games/Autoplay/PlayCommands.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/GameGUIView.h"
#include "Games/Default.h"
#include "Games/Sandbox.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

namespace {

using namespace MenuTest;

// The real menu, sandbox page and play mode.
class AutoplayHarness : public MenuHarness {
public:
    AutoplayHarness() { addGame<Games::Sandbox>("sandbox"); }

    Games::Default* play() { return dynamic_cast<Games::Default*>(getGames().front().game.get()); }

    // Frames until the condition holds, at most `limit`; whether it held.
    bool framesUntil(const std::function<bool()>& condition, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (condition())
                return true;
            update();
            draw();
        }
        return condition();
    }
};

class AutoplayRun : public RunnerTest {};

TEST_F(AutoplayRun, TheRandomPlayerGoesFromTheMenuToItsOwnRoundsOverTheTestWorld) {
    Util::Config::instance().setString("autoplayer", "random");
    Util::Config::instance().setAnalyticsEnabled(false);
    EXPECT_EXIT(
        {
            Harness::scenario = [](Harness& base) {
                auto& runner = static_cast<AutoplayHarness&>(base);
                RUNNER_CHECK(runner.getAutoplayer() != nullptr);
                if (!runner.getAutoplayer())
                    return;
                const auto& queue = runner.getAutoplayer()->getQueue();
                RUNNER_CHECK(runner.framesUntil([&] { return runner.play() && runner.play()->getWorld(); }, 600));
                auto* play = runner.play();
                if (!play)
                    return;
                RUNNER_CHECK(play->getWorld()->config.name == "test_world");
                // The opening commands are done once the queue holds the first round.
                RUNNER_CHECK(runner.framesUntil(
                    [&] {
                        return !queue.empty() &&
                               dynamic_cast<const Games::Autoplay::SetCameraPositionCommand*>(queue.front().get());
                    },
                    600));
                auto& toolbar =
                    *play->getRegistry().get<Games::Components::GameUI::Component>().getView()->getData().getToolbar();
                RUNNER_CHECK(toolbar.getSpeedSelected() == 3);
                RUNNER_CHECK(toolbar.getErosionSelected() == 5);
                runner.update();
                runner.draw();
                runner.screenshot("autoplay_random.png");
            };
            runGame<AutoplayHarness>({1024, 640});
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
