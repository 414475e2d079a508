// The main menu at rest: the real menu in the real frame loop, left alone
// after it has laid out. Over a few seconds with no input the process (every
// thread, the software renderer's included) spends a small part of one core,
// the menu is still drawn now and then, and a pointer moved onto it through
// the window system's queue brings the full frame rate back at once; the
// credits, which roll, keep it. Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include <SDL2/SDL.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <optional>

using namespace RunnerHarness;

namespace {

using namespace MenuTest;
using Clock = std::chrono::steady_clock;

// The processor time of the whole process so far, in seconds.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The span read.
constexpr auto span = std::chrono::milliseconds(3000);
// Cores the menu may keep busy at rest: drawn at the full rate it kept about
// two. The rest frames' cost only falls as the machine gets busier (they come
// further apart), so the bound holds under load.
constexpr double restingCores = 0.25;
// Readings begun again because the window system sent something during one.
constexpr int restartsAllowed = 5;

// The menu harness run by the real frame loop; each update reads the time and
// the processor time, and the script's stages follow.
class RestingMenu : public MenuHarness {
public:
    void update() override {
        MenuHarness::update();
        const Clock::time_point now = Clock::now();
        if (!spanStart) {
            // The reading begins once the menu rests: its opening fades move
            // a step a frame, so on a busy machine they outlast any fixed wait.
            if (!resting())
                return;
            spanStart = now;
            processorAtStart = processorSeconds();
            framesAtStart = getElapsedFrames();
            return;
        }
        if (!pointerMoved) {
            // Anything the window system sends (on a busy machine a window's
            // focus or exposure can come seconds late) holds the full rate a
            // moment, as input does: the menu was not left alone, so the
            // reading begins again once it rests. The menu's own state has to
            // hold through a whole reading.
            if (lastEventTime() > *spanStart) {
                spanStart.reset();
                RUNNER_CHECK(++restarts <= restartsAllowed);
                return;
            }
            restedThroughout = restedThroughout && resting();
            if (now - *spanStart < span)
                return;
            const double wall = std::chrono::duration<double>(now - *spanStart).count();
            const double cores = (processorSeconds() - processorAtStart) / wall;
            const uint64_t frames = getElapsedFrames() - framesAtStart;
            std::printf("menu at rest: %.3f cores over %.1f s, %llu frames\n", cores, wall,
                        static_cast<unsigned long long>(frames));
            std::fflush(stdout);
            RUNNER_CHECK(restedThroughout);
            RUNNER_CHECK(cores < restingCores);
            // Still drawn now and then, so a change that comes without input shows.
            RUNNER_CHECK(frames >= 2);
            screenshot("menu_at_rest.png");
            movePointerOnto(itemCentre(0));
            pointerMoved = true;
            return;
        }
        // The motion was taken at this frame's start: the loop runs at its
        // full rate again. A frame later the entry under the pointer shows it.
        if (++framesAwake == 1) {
            RUNNER_CHECK(!resting());
            return;
        }
        if (framesAwake == 2) {
            screenshot("menu_woken.png");
            // The credits roll: the menu is not at rest while they show.
            click(itemCentre(3));
            return;
        }
        RUNNER_CHECK(menu().getCredits()->isVisible());
        RUNNER_CHECK(!atRest());
        quit();
    }

private:
    void movePointerOnto(glm::ivec2 at) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        motion.motion.x = at.x;
        motion.motion.y = at.y;
        SDL_PushEvent(&motion);
    }

    std::optional<Clock::time_point> spanStart;
    double processorAtStart = 0;
    uint64_t framesAtStart = 0;
    bool restedThroughout = true;
    int restarts = 0;
    bool pointerMoved = false;
    int framesAwake = 0;
};

using MenuAtRest = RunnerTest;

TEST_F(MenuAtRest, TheIdleMenuSpendsLittleProcessorTimeAndWakesOnInput) {
    EXPECT_EXIT(
        {
            Harness::keepRunning = true;
            runGame<RestingMenu>(menuWindow);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
