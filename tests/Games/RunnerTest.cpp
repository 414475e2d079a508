/*
 * Drives a real runner through its start, mode switches, fades, quitting, screenshots, frame
 * timings and folder requests. The RunnerTest cases run in a child process: play lets a lambda set
 * the static hooks on Harness, then runGame hands the live runner to the scenario. Checks on the
 * runner happen inside that child, and the parent sees only its exit code, its stderr and the
 * files it leaves. Requests take effect in a later update, so scenarios step the runner by hand
 * with update, draw or frame before they look. The last test needs no runner and checks how
 * screenshot names are chosen.
 */
#include "RunnerHarness.h"

#include "Graphics/GUI/DHNoesis/Manager.h"

#include "Platform/Kit/ImageIo.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Performance/Repository.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

using namespace RunnerHarness;
using Games::SwitchRequest;

namespace {

// Matches the start of a report only, since rfind with position 0 can succeed nowhere else;
// whatever follows the given text is ignored.
bool reported(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text, 0) == 0)
            return true;
    return false;
}

bool near(glm::ivec3 actual, glm::vec3 expected) {
    // The window gives channels from 0 to 255 and the expected colour runs from 0 to 1. The
    // tolerance of 3 absorbs rounding: an expected 0.5 becomes 127.5 and accepts 125 to 130.
    const glm::vec3 scaled = expected * 255.0f;
    return std::abs(actual.r - scaled.r) <= 3 && std::abs(actual.g - scaled.g) <= 3 &&
           std::abs(actual.b - scaled.b) <= 3;
}

// The death test's statement: prepares the scenario, then runs the game.
template <typename Prepare>
void play(Prepare prepare) {
    // The hooks have to be set before runGame starts. As this runs in the death test's child, what
    // it sets does not reach the parent or the next test.
    prepare();
    runGame();
}

void frame(Harness& runner) {
    runner.update();
    runner.draw();
}

TEST_F(RunnerTest, StartsTheStartupModeAndModesByNameAndReportsUnknownNames) {
    EXPECT_EXIT(play([] {
        Harness::scenario = [](Harness& runner) {
            RUNNER_CHECK(runner.getGames().size() == 1);
            RUNNER_CHECK(runner.mode(0).name == "startup");
            // The startup mode is set up and activated before the scenario gets the runner, so
            // later event lists begin with these two entries.
            RUNNER_CHECK((ColourMode::events() == std::vector<std::string>{"setup startup", "activated startup"}));

            // A direct start adds the mode beside the running one at once, without an update and
            // without removing the first.
            RUNNER_CHECK(runner.startGame("blue", nullptr) != nullptr);
            RUNNER_CHECK(runner.getGames().size() == 2 && runner.mode(1).name == "blue");
            // Names are compared with their case, so this one is unknown: the result is null, the
            // list keeps its two modes and the failure is reported.
            RUNNER_CHECK(runner.startGame("Blue", nullptr) == nullptr);
            RUNNER_CHECK(runner.getGames().size() == 2);
            RUNNER_CHECK(reported("Next game to start not found"));

            // The registry of every mode leads back to the runner and to the mode's own window.
            auto& first = runner.getGames()[0].game->getRegistry();
            auto& second = runner.getGames()[1].game->getRegistry();
            RUNNER_CHECK(first.find<Games::Controller>() == static_cast<Games::Controller*>(&runner));
            RUNNER_CHECK(first.find<Graphics::Window>() != second.find<Graphics::Window>());
            // Windows differ from mode to mode, but the GUI manager is one object that they share.
            RUNNER_CHECK(first.find<Graphics::GUI::DHNoesis::Manager>() ==
                         second.find<Graphics::GUI::DHNoesis::Manager>());
            // Two failed lookups would also compare equal, so this check gives the comparison
            // above its meaning.
            RUNNER_CHECK(first.find<Graphics::GUI::DHNoesis::Manager>() != nullptr);
            RUNNER_CHECK(Games::Runner::get() == &runner);
        };
    }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(RunnerTest, QuickStartBeginsWithTheNamedMode) {
    EXPECT_EXIT(play([] {
        // The first mode is already running when a scenario begins, so the settings that choose it
        // must be made in this earlier hook.
        Harness::before = [] {
            Util::Config::instance().setBool("quickstart", true);
            Util::Config::instance().setString("quickstart_game", "blue");
        };
        Harness::scenario = [](Harness& runner) {
            RUNNER_CHECK(runner.getGames().size() == 1 && runner.mode(0).name == "blue");
        };
    }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(RunnerTest, ACrossFadeDrawsBothModesIntoFramebuffersAndBlendsThem) {
    EXPECT_EXIT(play([] {
        Harness::scenario = [](Harness& runner) {
            // The third value is the length of the fade. The update that follows carries out the
            // request, and both modes then stay in the list until the fade is over.
            runner.request(Games::Controller::requestSwitch, {nullptr, "blue", Util::Time::fromSeconds(1.0)});
            runner.update();
            RUNNER_CHECK(runner.getGames().size() == 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            runner.update();
            // Entry 0 is the outgoing mode, whose opacity falls during the fade. A sleep may last
            // longer than asked, so the limits are wide and the blend below uses the opacity
            // actually read.
            const float opacity = runner.getGames().at(0).opacity;
            RUNNER_CHECK(opacity > 0.05f && opacity < 0.99f);
            runner.draw();
            RUNNER_CHECK(runner.getFramebuffers().size() == 2);
            const auto& fbos = runner.getFramebuffers();
            // The area spans one pixel. Both framebuffers hold their mode at full strength, which
            // shows that the mixing happens only when they are drawn to the window.
            const auto outgoing = fbos[0]->readPixels8u(Kit::Area(10, 10, 11, 11));
            const auto incoming = fbos[1]->readPixels8u(Kit::Area(10, 10, 11, 11));
            RUNNER_CHECK(outgoing.getData(0, 0)[0] == 255 && outgoing.getData(0, 0)[2] == 0);
            RUNNER_CHECK(incoming.getData(0, 0)[2] == 255 && incoming.getData(0, 0)[0] == 0);
            // With pure red and pure blue at opacity 0.7, for example, the window should show
            // about 179, 0, 77.
            const auto blended = runner.windowPixel(160, 120);
            if (!near(blended, red * opacity + blue * (1.0f - opacity)))
                std::fprintf(stderr, "blend %d %d %d at opacity %f\n", blended.r, blended.g, blended.b, opacity);
            RUNNER_CHECK(near(blended, red * opacity + blue * (1.0f - opacity)));

            // When the fade ends the outgoing mode leaves and the incoming one is told.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            // The two sleeps add up to at least 1.1 seconds against a fade of 1, so a single frame
            // is enough to finish it.
            frame(runner);
            RUNNER_CHECK(runner.getGames().size() == 1 && runner.mode(0).name == "blue");
            RUNNER_CHECK(ColourMode::events().back() == "activated blue");
            RUNNER_CHECK(near(runner.windowPixel(160, 120), blue));
        };
    }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(RunnerTest, AnImmediateSwitchActivatesTheNewModeBeforeItsFirstUpdate) {
    EXPECT_EXIT(play([] {
        Harness::scenario = [](Harness& runner) {
            runner.request(Games::Controller::requestSwitch, {nullptr, "startup", {}});
            runner.request(Games::Controller::requestSwitch, {nullptr, "blue", {}}); // only the last counts
            frame(runner);
            RUNNER_CHECK(runner.getGames().size() == 1 && runner.mode(0).name == "blue");
            // The switch happens early in the same update that then reaches the new mode, so its
            // count is already one.
            RUNNER_CHECK(runner.mode(0).updates == 1);
            // Had the first request been carried out as well, a second "setup startup" would stand
            // in this list.
            RUNNER_CHECK((ColourMode::events() == std::vector<std::string>{"setup startup", "activated startup",
                                                                           "setup blue", "activated blue"}));
            RUNNER_CHECK(near(runner.windowPixel(5, 5), blue));

            // A switch to an unknown mode is reported and leaves the running one alone.
            runner.request(Games::Controller::requestSwitch, {nullptr, "nowhere", {}});
            frame(runner);
            RUNNER_CHECK(runner.getGames().size() == 1 && runner.mode(0).name == "blue");
            RUNNER_CHECK(reported("Next game to start not found"));
            RUNNER_CHECK(near(runner.windowPixel(5, 5), blue));
        };
    }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(RunnerTest, ASwitchToNoModeShutsDownInOrderSavesTheSettingsAndExitsWithZero) {
    // The expected text is matched against the child's stderr and fixes the order: startup shuts
    // down before blue. Zero updates means the request is acted on before either mode is updated.
    EXPECT_EXIT(play([] {
        // The scenario makes its request as its last step, so the run must go on after it returns
        // for the shutdown to happen.
        Harness::keepRunning = true;
        Harness::scenario = [](Harness& runner) {
            runner.startGame("blue", nullptr);
            Util::Config::instance().setInt("runner_test_marker", 4711);
            runner.request(Games::Controller::requestSwitch, {nullptr, "", {}});
        };
    }),
                ::testing::ExitedWithCode(0), "shut down startup after 0 updates\nshut down blue after 0 updates");
    // The parent reads the file after the child has ended, so the marker can only come from
    // settings saved on the way out. The integer is stored as quoted text.
    std::ifstream file(userFolder() / "config.json");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("\"runner_test_marker\": \"4711\""), std::string::npos) << text.str();
}

TEST_F(RunnerTest, AQuitThatHangsIsEndedByTheWatchdogWithOne) {
    EXPECT_EXIT(play([] {
        // Shortens the wait so that the hanging shutdown is cut off after 300 ms. Exit code 1
        // tells this end from an orderly quit, which gives 0.
        Games::Runner::setQuitWatchdogDelayForTests(std::chrono::milliseconds(300));
        Harness::hangOnShutdown = true;
        Harness::keepRunning = true;
        Harness::scenario = [](Harness& runner) {
            runner.request(Games::Controller::requestQuit, {});
            runner.request(Games::Controller::requestQuit, {}); // one watchdog only
        };
    }),
                ::testing::ExitedWithCode(1), "shut down startup after 0 updates\nquit did not finish in time");
}

TEST_F(RunnerTest, ScreenshotsTakenInOneSecondKeepDistinctNames) {
    EXPECT_EXIT(play([] {
        Harness::scenario = [](Harness& runner) {
            // The path is returned at once, but the image is only there after the next frame. Both
            // requests normally fall within one second, where a time stamp alone would give them
            // the same name.
            const auto first = runner.requestScreenshot();
            frame(runner);
            const auto second = runner.requestScreenshot();
            frame(runner);
            RUNNER_CHECK(first != second);
            RUNNER_CHECK(first.parent_path() == Util::Config::exportsPath());
            RUNNER_CHECK(first.filename().string().rfind("screenshot_", 0) == 0);
            for (const auto& path : {first, second}) {
                RUNNER_CHECK(std::filesystem::exists(path));
                // A failed RUNNER_CHECK does not leave the scenario, so a missing file has to be
                // skipped here before it is loaded.
                if (!std::filesystem::exists(path))
                    continue;
                const auto image = Kit::loadImage8u(path);
                RUNNER_CHECK(image.getWidth() == 320 && image.getHeight() == 240);
                RUNNER_CHECK(image.getData(5, 5)[0] == 255 && image.getData(5, 5)[2] == 0);
            }
            // The frame took the framebuffer path and still reached the window.
            RUNNER_CHECK(runner.getFramebuffers().size() == 1);
            RUNNER_CHECK(near(runner.windowPixel(5, 5), red));
        };
    }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(RunnerTest, EachFrameIsReportedToThePerformanceRepositoryOneFrameLater) {
    EXPECT_EXIT(play([] {
        Harness::scenario = [](Harness& runner) {
            auto& repository = Util::Performance::Repository::instance();
            repository.clear();
            frame(runner);
            // A frame's figures arrive during the following frame, so one frame gives no entry and
            // three give two.
            RUNNER_CHECK(repository.frameCount() == 0);
            frame(runner);
            frame(runner);
            RUNNER_CHECK(repository.frameCount() == 2);
            const auto frames = repository.recentFrames(2);
            const auto& last = frames.back().get();
            // Recent frames come oldest first, so the back entry is the latest one.
            RUNNER_CHECK(frames.front().get().startTime < last.startTime);
            RUNNER_CHECK(last.frameCpu >= last.updateCpu && last.frameCpu >= last.renderCpu);
            RUNNER_CHECK(last.frameGpu >= last.updateGpu + last.renderGpu);
            // The sum above could still hold with a negative part, so each part is checked on its
            // own.
            RUNNER_CHECK(last.renderGpu >= 0 && last.updateGpu >= 0);
        };
    }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(RunnerTest, OnlyTheLastFolderRequestIsAnswered) {
    // Runs in the parent, before the child starts, so that the skip applies to the whole test.
    // Either chooser would open a real dialog and wait for someone.
    if (std::system("command -v zenity >/dev/null 2>&1 || command -v kdialog >/dev/null 2>&1") == 0)
        GTEST_SKIP() << "a desktop chooser would open";
    EXPECT_EXIT(play([] {
        Harness::scenario = [](Harness& runner) {
            Util::Listener listener;
            int firstCalls = 0, secondCalls = 0;
            runner.requestFolderDialog().connect(listener, [&](const auto&) { ++firstCalls; });
            runner.requestFolderDialog().connect(listener, [&](const auto& path) {
                ++secondCalls;
                RUNNER_CHECK(!path.has_value());
            });
            // The handlers hold references to the local counters, so the frames must run while
            // those are alive. The second frame shows that the answer is not given twice.
            frame(runner);
            frame(runner);
            RUNNER_CHECK(firstCalls == 0 && secondCalls == 1);
        };
    }),
                ::testing::ExitedWithCode(0), "");
}

TEST(ScreenshotPath, AddsASuffixWhileTheNameIsTaken) {
    const std::filesystem::path folder = "/exports";
    struct Case {
        std::vector<std::string> taken;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, "screenshot_2025-03-03-14-05-09.png"},
        {{"screenshot_2025-03-03-14-05-09.png"}, "screenshot_2025-03-03-14-05-09_1.png"},
        {{"screenshot_2025-03-03-14-05-09.png", "screenshot_2025-03-03-14-05-09_1.png"},
         "screenshot_2025-03-03-14-05-09_2.png"},
    };
    for (const auto& c : cases) {
        // The predicate stands in for the file system, so no folder is needed. In the last case
        // the plain name and _1 are refused in turn, and _2 is the first one free.
        const auto path = Games::uniqueScreenshotPath(folder, "2025-03-03-14-05-09", [&](const auto& candidate) {
            return std::find(c.taken.begin(), c.taken.end(), candidate.filename().string()) != c.taken.end();
        });
        EXPECT_EQ(path, folder / c.expected);
    }
}

} // namespace
