// Clicks shorter than a frame: while the game draws slowly, a press and its
// release can both arrive before the next frame. They come through the
// window system's queue (SDL events) into the real frame loop, once on the
// main menu and once on the HUD, and each must take effect. Needs an X
// display (xvfb-run).
#include "HudHarness.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

using namespace RunnerHarness;

namespace {

using namespace MenuTest;
using namespace HudTest;

// How long a slow frame sleeps: far longer than a quick click.
constexpr auto slowFrame = std::chrono::milliseconds(250);

// Runs the frame loop of a harness frame by frame: the script is called at
// the end of every update with the frame's number and says whether to go on.
template <typename Base>
class FrameScript : public Base {
public:
    static inline std::function<bool(FrameScript&, int)> script;
    // A picture of the window is written after the draw of this frame.
    static inline int shotFrame = -1;
    static inline std::string shotName;

    void update() override {
        Base::update();
        if (!script(*this, frame++))
            this->quit();
    }

    void draw() override {
        Base::draw();
        if (frame - 1 == shotFrame)
            this->screenshot(shotName);
    }

private:
    int frame = 0;
};

void pushButton(Uint32 type, glm::ivec2 at) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    SDL_PushEvent(&event);
}

// The pointer moves onto the point and clicks there while the frame is still
// busy: all three events wait in the queue for the next frame.
void quickClickDuringASlowFrame(glm::ivec2 at) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = at.x;
    motion.motion.y = at.y;
    SDL_PushEvent(&motion);
    pushButton(SDL_MOUSEBUTTONDOWN, at);
    pushButton(SDL_MOUSEBUTTONUP, at);
    std::this_thread::sleep_for(slowFrame);
}

template <typename Base>
[[noreturn]] void runScript(glm::ivec2 window, std::function<bool(FrameScript<Base>&, int)> script) {
    Harness::keepRunning = true;
    FrameScript<Base>::script = std::move(script);
    runGame<FrameScript<Base>>(window);
}

using QuickClick = RunnerTest;

// Frames the page needs to take the window's size and lay out; every later
// frame is slow.
constexpr int settled = 20;

TEST_F(QuickClick, AMenuEntryClickedWithinOneSlowFrameStartsItsMode) {
    EXPECT_EXIT(runScript<MenuHarness>(menuWindow, [](FrameScript<MenuHarness>& runner, int frame) {
                    if (frame < settled)
                        return true;
                    if (frame == settled) {
                        const glm::ivec2 at = runner.itemCentre(0);
                        RUNNER_CHECK(at.x > 0);
                        quickClickDuringASlowFrame(at);
                        return true;
                    }
                    std::this_thread::sleep_for(slowFrame);
                    // The click is polled at the next frame and its switch served at the one after.
                    if (frame < settled + 3)
                        return true;
                    RUNNER_CHECK(runner.mode(0).name == "sandbox");
                    return false;
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(QuickClick, ASidebarButtonClickedWithinOneSlowFrameOpensItsList) {
    EXPECT_EXIT(runScript<HudHarness>(hudWindow, [](FrameScript<HudHarness>& runner, int frame) {
                    using B = GameUI::SidebarButton;
                    if (frame < settled)
                        return true;
                    // Two clicks, each within a frame of its own: the list opens, then closes.
                    if (frame == settled || frame == settled + 4) {
                        const glm::ivec2 at = runner.centreOfItem(B::IO);
                        RUNNER_CHECK(at.x > 0);
                        quickClickDuringASlowFrame(at);
                        return true;
                    }
                    std::this_thread::sleep_for(slowFrame);
                    if (frame == settled + 2) {
                        RUNNER_CHECK(runner.sidebar().findItem(B::IO)->isExpanded());
                        FrameScript<HudHarness>::shotFrame = frame;
                        FrameScript<HudHarness>::shotName = "quick_click_hud_opened.png";
                    }
                    if (frame < settled + 6)
                        return true;
                    RUNNER_CHECK(!runner.sidebar().findItem(B::IO)->isExpanded());
                    return false;
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
