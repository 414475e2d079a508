// The developer windows in a running game: the context the first mode made,
// drawn over a mode's frame, and taking the input its windows want before the
// mode's game window sees it.
#include "RunnerHarness.h"

#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/GUI/Interface.h"
#include "Graphics/GUI/Manager.h"
#include "Platform/Kit/ImageIo.h"
#include "Support/BackBuffer.h"

#include <filesystem>

using namespace RunnerHarness;

namespace {

constexpr int width = 640, height = 480;

// One frame as the kit runs it: frame start, the mode, the developer windows, render.
void frame(Harness& runner, Graphics::GUI::Manager& windows) {
    auto& window = *runner.getWindow();
    runner.update();
    window.getSignalDraw().emit();
    runner.draw();
    windows.draw(width, height, Simulation::Data::TimeElapsed::fixedFrame());
    window.getSignalPostDraw().emit();
    ImGui::Context::instance().newFrame();
}

Kit::Surface8u readWindow() { return readBackBuffer({width, height}); }

bool pressReachesTheGame(Harness& runner, Graphics::GUI::Manager& windows, glm::ivec2 at) {
    auto& window = *runner.getWindow();
    Kit::MouseEvent move(&window, Kit::MouseEvent::NONE, at, 0, 0, 0);
    window.getSignalMouseMove().emitEvent(move);
    frame(runner, windows);
    bool reached = false;
    auto& gameWindow = *runner.mode(0).getWindow();
    gameWindow.addMouseDownListener("probe", [&](Kit::MouseEvent&) { return reached = true; });
    gameWindow.addListener("probe");
    Kit::MouseEvent press(&window, Kit::MouseEvent::LEFT, at, 0, 0, 0);
    window.getSignalMouseDown().emitEvent(press);
    Kit::MouseEvent release(&window, Kit::MouseEvent::LEFT, at, 0, 0, 0);
    window.getSignalMouseUp().emitEvent(release);
    gameWindow.removeListener("probe");
    return reached;
}

TEST_F(RunnerTest, TheFrameRateWindowShowsOverAModesFrameAndWindowsTakeTheirClicks) {
    EXPECT_EXIT(
        {
            Harness::scenario = [](Harness& runner) {
                RUNNER_CHECK(ImGui::Context::instance().isInitialized());
                // A blue picture, on which a green or a red figure stands out.
                runner.request(Games::Controller::requestSwitch, {nullptr, "blue", Util::Time::fromSeconds(0)});
                runner.update();
                RUNNER_CHECK(runner.mode(0).name == "blue");
                auto windows = runner.mode(0).getWindow()->getGUIManager();
                windows->interfaces.at("fps")->setVisible(true);
                windows->interfaces.at("debug")->setVisible(true);
                for (int n = 0; n < 3; ++n)
                    frame(runner, *windows);

                // The picture of the last frame, before the next one starts drawing.
                auto& window = *runner.getWindow();
                window.getSignalDraw().emit();
                runner.draw();
                windows->draw(width, height, Simulation::Data::TimeElapsed::fixedFrame());
                window.getSignalPostDraw().emit();
                const Kit::Surface8u shot = readWindow();
                ImGui::Context::instance().newFrame();
                std::filesystem::create_directories("screenshots");
                Kit::writeImage("screenshots/fps_over_mode.png", shot);
                int text = 0;
                for (int y = 25; y < 50; ++y)
                    for (int x = 250; x < 400; ++x) {
                        const uint8_t* p = shot.getData(x, y);
                        text += p[2] < 100 && (p[0] > 150 || p[1] > 150);
                    }
                RUNNER_CHECK(text > 20);

                // The debug information window stands at (300, 100), 300 by 300.
                RUNNER_CHECK(!pressReachesTheGame(runner, *windows, {400, 200}));
                RUNNER_CHECK(pressReachesTheGame(runner, *windows, {100, 400}));
            };
            runGame({width, height});
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
