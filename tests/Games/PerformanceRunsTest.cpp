// The performance runs in the real runner, entered by the quick start into
// "performance_coordinator": its built-in test, a small test played through
// a test case and back, and the report printed when the coordinator returns.
// Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "Games/Performance/Coordinator.h"
#include "Games/Performance/TestCase.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"
#include "Util/Performance/Repository.h"

#include <iostream>
#include <sstream>

namespace {

using namespace MenuTest;
using Games::Performance::Coordinator;
using Games::Performance::TestCase;
using Games::Performance::TestConfig;

// Follows a performance run from the coordinator to a test case and back by asking which mode is
// in front. The helper returns that mode as the asked type, or null when another mode or none is
// there, so it serves both as a check and as a loop condition. The scenario first inspects the
// built-in test, then switches to a small one with the coordinator's counter already moved on, and
// captures std::cout until the coordinator is back with its report. It ends with a test case that
// is given no test.
template <typename T>
T* front(Harness& runner) {
    return runner.getGames().empty() ? nullptr : dynamic_cast<T*>(runner.getGames().front().game.get());
}

TEST_F(RunnerTest, APerformanceTestPlaysItsTimelineAndTheCoordinatorReportsItsFrames) {
    EXPECT_EXIT(([] {
                    // The quick start is configured in this hook and not in the scenario, because
                    // the scenario already expects the coordinator to be the front mode.
                    Harness::before = [] {
                        Util::Config::instance().setBool("quickstart", true);
                        Util::Config::instance().setString("quickstart_game", "performance_coordinator");
                    };
                    Harness::scenario = [](Harness& base) {
                        auto& runner = static_cast<MenuHarness&>(base);
                        auto* coordinator = front<Coordinator>(runner);
                        RUNNER_CHECK(coordinator != nullptr);
                        if (!coordinator)
                            return;
                        // The coordinator has turned on the keeping of frames by the time it is in
                        // front.
                        RUNNER_CHECK(Util::Performance::Repository::instance().keepAllFrames);
                        // The built-in test: the display benchmark map, paused, from a fixed view.
                        const auto& tests = coordinator->getTests();
                        RUNNER_CHECK(tests.size() == 1);
                        const TestConfig& builtIn = tests.front();
                        RUNNER_CHECK(builtIn.size == glm::ivec2(512, 512) &&
                                     builtIn.generator == "display_performance_test" && builtIn.seed == 13 &&
                                     builtIn.duration == 10.0 && builtIn.timeline.size() == 1);
                        const auto& view = builtIn.timeline.front();
                        RUNNER_CHECK(view.paused && view.camera && !view.edit && view.speedMode == 0);
                        RUNNER_CHECK(view.camera && view.camera->eyePosition == glm::vec3(792.665f, 143.829f, 803.776f));

                        // A small test in its place, as the coordinator would start it.
                        TestConfig small;
                        // 16 by 16 instead of 512 by 512, and 1.0 instead of 10.0 for the
                        // duration, keep the run short.
                        small.size = {16, 16};
                        small.generator = "display_performance_test";
                        small.seed = 13;
                        small.duration = 1.0;
                        Games::Components::Autoplay::Keyframe still;
                        // The one thing this keyframe sets. Seeing the world paused later shows
                        // that the timeline was applied.
                        still.paused = true;
                        small.timeline.push_back(still);
                        // Counts the coordinator's single test as started, so on its return it has
                        // none left to start and stays.
                        Coordinator::nextTest = 1;
                        runner.request(Games::Controller::requestSwitch,
                                       {std::make_shared<TestConfig>(small), "performance_test_case", Util::Time()});
                        std::ostringstream report;
                        // Sends std::cout into the string while the test runs, keeping the old
                        // buffer to put back.
                        auto* saved = std::cout.rdbuf(report.rdbuf());
                        int frames = 0;
                        bool pausedByTheTimeline = false;
                        // At least two frames run, since the coordinator may still be in front
                        // before the switch takes effect and would end the loop at once. The limit
                        // of 5000 ends a run that never comes back.
                        for (; frames < 5000 && (frames < 2 || !front<Coordinator>(runner)); ++frames) {
                            runner.update();
                            runner.draw();
                            // Once the test case is gone the cast gives null, so the flag keeps
                            // the last state seen in its world.
                            if (auto* test = front<TestCase>(runner); test && test->getWorld())
                                pausedByTheTimeline = test->getWorld()->isPaused();
                        }
                        // Must come before the string stream is destroyed, or std::cout would be
                        // left writing to a dead buffer.
                        std::cout.rdbuf(saved);
                        std::fprintf(stderr, "the test ran %d frames; report:\n%s", frames, report.str().c_str());
                        RUNNER_CHECK(pausedByTheTimeline);
                        // Tells a real return from a loop that ran into its limit. The mode is
                        // looked up again because the earlier pointer may not outlive the switch.
                        RUNNER_CHECK(front<Coordinator>(runner) != nullptr);
                        const std::string text = report.str();
                        // Searching backwards from position 0 can match only there, so this asks
                        // whether the report starts with the header row.
                        RUNNER_CHECK(text.rfind("name,min,_5,_50,average,_95,max\n", 0) == 0);
                        // The leading line break ties each name to the start of a row.
                        for (const char* line : {"\nrenderGPU,", "\nworldGPU,", "\nGeneral Stat,Value\n",
                                                 "\nTotal Frames,", "\nTheoretical Max Updates Per Frame,"})
                            RUNNER_CHECK(text.find(line) != std::string::npos);
                        // The closing line break makes this match a count of exactly 0; a row
                        // ending in 10 or 100 does not match.
                        RUNNER_CHECK(text.find("\nTotal Frames,0\n") == std::string::npos);

                        // Every test has run: the coordinator stays.
                        for (int i = 0; i < 3; ++i) {
                            runner.update();
                            runner.draw();
                        }
                        // The counter still equals the number of tests, so no further one was
                        // started.
                        RUNNER_CHECK(front<Coordinator>(runner) != nullptr && Coordinator::nextTest == 1);

                        // A test case started without a test builds nothing and keeps running.
                        runner.request(Games::Controller::requestSwitch, {nullptr, "performance_test_case", Util::Time()});
                        for (int i = 0; i < 3; ++i) {
                            runner.update();
                            runner.draw();
                        }
                        auto* empty = front<TestCase>(runner);
                        // The mode must be in front and yet have no world after three frames.
                        RUNNER_CHECK(empty && !empty->getWorld());
                    };
                    // The hooks are static members, so they have to be set before the runner
                    // starts.
                    runGame<MenuHarness>({640, 400});
                }()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
