#include "Simulation/Worlds/StepsCounter.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

using Simulation::Worlds::StepsCounter;

namespace {

constexpr double frameBudgetMs = 1000.0 / 60.0;

// A configuration of its own over a throw-away user folder, so that the
// counter's "maxUpdates" never reaches the player's settings.
class StepsCounterTest : public ::testing::Test {
protected:
    StepsCounterTest() : xdg("XDG_DATA_HOME", home.path().string()), config(std::make_unique<Util::Config>()) {}

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> config;
};

// What the counter did over a run of frames.
struct FrameLog {
    std::vector<int> steps;
    std::vector<bool> overBudget;
};

// Runs the frames as the world does: the counter hears how the previous frame
// went, then picks this frame's count; the frame takes `frameMs` for its count.
FrameLog runFrames(StepsCounter& counter, int frames, const std::function<double(int steps, int frame)>& frameMs) {
    FrameLog run;
    for (int frame = 0; frame < frames; ++frame) {
        if (frame > 0)
            counter.recordFrame(run.steps.back(), run.overBudget.back());
        const int n = counter.stepsThisFrame();
        run.steps.push_back(n);
        run.overBudget.push_back(frameMs(n, frame) > frameBudgetMs);
    }
    return run;
}

struct SeriesCase {
    const char* name;
    int mode;
    int maxUpdates;
    // Milliseconds of a frame with no steps, and of each step.
    double baseMs;
    double stepMs;
    // By this frame the count is where it stays, between these two.
    int settledBy;
    int lowest;
    int highest;
};

TEST_F(StepsCounterTest, EachModeReachesAndHoldsWhatTheMachineAllows) {
    const SeriesCase cases[] = {
        {"one step a frame however fast", 0, 50, 2.0, 0.5, 0, 1, 1},
        {"one step a frame however slow", 0, 1, 10.0, 30.0, 0, 1, 1},
        {"fast machine climbs to the first mode's top", 1, 1, 2.0, 0.5, 7 * 17 + 1, 8, 8},
        {"a stored count above the top starts at it", 1, 20, 2.0, 0.5, 1, 8, 8},
        {"slow steps hold the first mode below its top", 1, 1, 4.0, 4.0, 3 * 17 + 1, 3, 4},
        {"a step too slow for two keeps one", 1, 3, 8.0, 6.0, 2, 1, 2},
        {"second mode climbs to what fits", 2, 1, 4.0, 1.0, 12 * 17 + 1, 12, 13},
        {"a count too high comes down one a frame", 2, 60, 4.0, 1.0, 60 - 12 + 1, 12, 13},
        {"second mode reaches its top", 2, 120, 0.0, 0.1, 8 * 17 + 1, 128, 128},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        config->setInt("maxUpdates", c.maxUpdates);
        StepsCounter counter(*config);
        counter.setMode(c.mode);
        const FrameLog run = runFrames(counter, 3000, [&](int n, int) { return c.baseMs + c.stepMs * n; });

        const auto settled = run.steps.begin() + c.settledBy;
        EXPECT_EQ(*std::min_element(settled, run.steps.end()), c.lowest);
        EXPECT_EQ(*std::max_element(settled, run.steps.end()), c.highest);
        // Once learned, no more frames are dropped than the accepted chance
        // (mode 0 does not learn: a slow machine just drops its frames).
        if (c.mode == 0)
            continue;
        const auto dropped = std::count(run.overBudget.begin() + c.settledBy, run.overBudget.end(), true);
        EXPECT_LE(double(dropped) / double(run.overBudget.size() - c.settledBy), 0.01);
    }
}

TEST_F(StepsCounterTest, OneMissedFrameLowersTheCountAtOnceAndRaisesWait) {
    config->setInt("maxUpdates", 5);
    StepsCounter counter(*config);
    counter.setMode(2);
    EXPECT_DOUBLE_EQ(counter.rateOf(5), double(0.99f * 0.01f));
    // The first raise may come at once; the next waits out the cooldown.
    EXPECT_EQ(counter.stepsThisFrame(), 6);
    for (int frame = 0; frame < StepsCounter::raiseCooldown; ++frame) {
        counter.recordFrame(6, false);
        EXPECT_EQ(counter.stepsThisFrame(), 6) << frame;
    }
    counter.recordFrame(6, false);
    EXPECT_EQ(counter.stepsThisFrame(), 7);

    counter.recordFrame(7, true);
    EXPECT_NEAR(counter.rateOf(7), double(0.99f * 0.01f) * 0.995 + 0.005, 1e-12);
    EXPECT_EQ(counter.stepsThisFrame(), 6);
}

TEST_F(StepsCounterTest, TooManyRecentMissesHoldTheCount) {
    config->setInt("maxUpdates", 4);
    StepsCounter counter(*config);
    counter.setMode(2);
    // Two misses at a count that is not run again: its record fades, but the
    // history still holds them.
    counter.recordFrame(10, true);
    counter.recordFrame(10, true);
    // The count rises again once the older miss has left the last 180 frames.
    for (int frame = 0; frame < 180; ++frame) {
        EXPECT_EQ(counter.stepsThisFrame(), frame < 179 ? 4 : 5) << frame;
        counter.recordFrame(4, false);
    }
}

TEST_F(StepsCounterTest, ChangingTheTargetForgetsWhatWasLearned) {
    config->setInt("maxUpdates", 3);
    StepsCounter counter(*config);
    counter.setMode(2);
    counter.recordFrame(3, true);
    EXPECT_GT(counter.rateOf(3), 0.01);
    config->setFrameDropTargetChance(0.05f);
    for (int n : {0, 3, 127})
        EXPECT_DOUBLE_EQ(counter.rateOf(n), double(0.99f * 0.05f)) << n;

    // A chance that is no probability is held to one.
    config->setFrameDropTargetChance(std::nanf(""));
    EXPECT_DOUBLE_EQ(counter.rateOf(3), double(0.99f * 0.01f));
    config->setFrameDropTargetChance(7.0f);
    EXPECT_DOUBLE_EQ(counter.rateOf(3), double(0.99f * 1.0f));
    EXPECT_GE(counter.stepsThisFrame(), 1);
}

TEST_F(StepsCounterTest, TheLearnedCountOutlivesTheCounter) {
    config->setInt("maxUpdates", 1);
    {
        StepsCounter counter(*config);
        counter.setMode(1);
        runFrames(counter, 200, [](int n, int) { return 2.0 + 0.5 * n; });
        // A pause in mode 0 keeps what was learned.
        counter.setMode(0);
        EXPECT_EQ(counter.stepsThisFrame(), 1);
    }
    EXPECT_EQ(config->getInt("maxUpdates"), 8);

    StepsCounter next(*config);
    next.setMode(1);
    EXPECT_EQ(next.stepsThisFrame(), 8);
}

TEST_F(StepsCounterTest, StoredCountsOutsideTheRangeStayInIt) {
    for (int stored : {-1000, -1, 0, 1 << 30, 2147483647}) {
        SCOPED_TRACE(stored);
        config->setInt("maxUpdates", stored);
        StepsCounter counter(*config);
        counter.setMode(2);
        const int first = counter.stepsThisFrame();
        EXPECT_GE(first, 1);
        EXPECT_LE(first, 128);
        counter.setMode(1);
        EXPECT_LE(counter.stepsThisFrame(), 8);
    }
}

// The target is set on another thread while counters come and go on this
// one; a change must never be handled in a counter being destroyed. The
// extra checks run this under ThreadSanitizer.
TEST_F(StepsCounterTest, TargetChangesOnAnotherThreadNeverReachADyingCounter) {
    std::atomic<bool> done{false};
    std::atomic<int> changes{0};
    std::thread setter([&] {
        for (int i = 0; !done; ++i) {
            config->setFrameDropTargetChance(i % 2 ? 0.02f : 0.01f);
            ++changes;
        }
    });
    for (int round = 0; round < 200; ++round) {
        StepsCounter counter(*config);
        counter.setMode(2);
        counter.recordFrame(counter.stepsThisFrame(), round % 3 == 0);
        const int before = changes;
        while (changes == before)
            std::this_thread::yield();
    }
    done = true;
    setter.join();
    EXPECT_TRUE(config->frameDropTargetChanceChanged.empty());
}

} // namespace
