/*
 * Checks the two calculations behind frame timing on made-up times, without a window or a real
 * clock. advanceDue compares the current time with the due time and moves that due time on in
 * place, so its result and the changed variable are tested together. reduce turns a batch of GPU
 * time stamps, in nanoseconds and in order, into durations in milliseconds. Its results depend on
 * each stamp's tag and on the stamps before it.
 */
#include "Games/FrameTiming.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Games::FrameTiming::advanceDue;
using Games::FrameTiming::reduce;
using Util::Performance::TimestampResult;
namespace Tag = Util::Performance::Tag;

TEST(LateRule, AFrameIsLateOnlyMoreThanNineTenthsOfAPeriodAfterItWasDue) {
    struct Case {
        double rate;
        double lateBy; // milliseconds after the due time
        bool late;
    };
    const double p60 = 1000.0 / 60.0;
    // At 60 fps the period is 16.67 ms and the limit 15 ms; at 30 fps they are 33.33 and 30. The
    // limit itself is still punctual, and a negative value is a frame that came early.
    const Case cases[] = {
        {60, 15.0, false}, {60, 15.1, true}, {60, 0.9 * p60, false}, {60, -3.0, false},
        {30, 29.9, false}, {30, 30.1, true},
    };
    for (const auto& c : cases) {
        const double period = 1000.0 / c.rate;
        double due = 1000.0;
        const double now = due + c.lateBy;
        // At 60 fps, 15.1 ms late gives now = 1015.1 and a next due time of 1031.77; 15.0 ms late
        // keeps to 1016.67.
        EXPECT_EQ(advanceDue(now, due, period), c.late) << c.rate << " fps, " << c.lateBy << " ms";
        // A late frame starts the schedule afresh; a punctual one keeps the rhythm.
        EXPECT_DOUBLE_EQ(due, c.late ? now + period : 1000.0 + period);
    }
}

TEST(LateRule, TheFirstFrameIsNeverLate) {
    // A due time of 0 means no schedule yet. Taken as a real time, it would make this frame 5000
    // ms late.
    double due = 0;
    EXPECT_FALSE(advanceDue(5000.0, due, 20.0));
    EXPECT_DOUBLE_EQ(due, 5020.0);
}

std::vector<TimestampResult> stamps(std::initializer_list<std::pair<int64_t, double>> tagsAndMilliseconds) {
    std::vector<TimestampResult> result;
    // Rounded rather than cut off, so a product just under a whole nanosecond doesn't lose one.
    for (const auto& [tag, ms] : tagsAndMilliseconds)
        result.push_back({tag == Tag::updateTask ? "task" : "stamp", tag, uint64_t(std::llround(ms * 1e6))});
    return result;
}

TEST(FrameReduction, UpdateTimeNotCoveredByTasksIsUnknown) {
    const auto frame = reduce({
        {"batch start", Tag::marker, 0},
        {"update start", Tag::updateSpan, 1000000},
        {"a", Tag::updateTask, 2000000},
        {"b", Tag::updateTask, 4000000},
        {"update end", Tag::updateSpan, 6000000},
        {"render start", Tag::renderSpan, 6000000},
        {"shadows", Tag::renderScope, 7500000},
        {"render end", Tag::renderSpan, 9000000},
        {"batch end", Tag::marker, 9000000},
    });
    // A task lasts from the stamp before it to its own: a is 2 - 1 = 1 ms, b is 4 - 2 = 2 ms. The
    // 2 ms from b to the end of the update become "unknown".
    ASSERT_EQ(frame.updateTasks.size(), 3u);
    EXPECT_EQ(frame.updateTasks[0].name, "a");
    EXPECT_DOUBLE_EQ(frame.updateTasks[0].milliseconds, 1.0);
    EXPECT_DOUBLE_EQ(frame.updateTasks[1].milliseconds, 2.0);
    EXPECT_EQ(frame.updateTasks[2].name, "unknown");
    EXPECT_DOUBLE_EQ(frame.updateTasks[2].milliseconds, 2.0);
    // The 1.5 ms between the shadows and the end of rendering get no such entry.
    ASSERT_EQ(frame.renderTasks.size(), 1u);
    EXPECT_DOUBLE_EQ(frame.renderTasks[0].milliseconds, 1.5);
    EXPECT_DOUBLE_EQ(frame.updateGpu, 5.0);
    EXPECT_DOUBLE_EQ(frame.renderGpu, 3.0);
    EXPECT_DOUBLE_EQ(frame.frameGpu, 9.0);
}

TEST(FrameReduction, SpansNeedBothEndsAndTheWorldStepCountsFromTheFirstStamp) {
    const auto frame = reduce(stamps({{Tag::marker, 10}, {Tag::updateSpan, 11}, {Tag::worldStep, 12},
                                      {Tag::worldStep, 13}, {Tag::updateSpan, 15}, {Tag::renderSpan, 15}}));
    EXPECT_EQ(frame.updateGpu, 0.0);
    EXPECT_EQ(frame.renderGpu, 0.0);
    // From the first stamp, 10, to the last world step, 13, and not the 1 ms between the two world
    // steps.
    EXPECT_NEAR(frame.worldGpu, 3.0, 1e-9);
    EXPECT_NEAR(frame.frameGpu, 5.0, 1e-9);
    EXPECT_TRUE(frame.updateTasks.empty());
}

TEST(FrameReduction, ATaskStampThatOpensTheBatchHasNoGap) {
    // A task's time needs an earlier stamp to count from, so a lone one yields no entry.
    const auto frame = reduce(stamps({{Tag::updateTask, 3}}));
    EXPECT_TRUE(frame.updateTasks.empty());
    EXPECT_EQ(frame.frameGpu, 0.0);
    EXPECT_TRUE(reduce({}).renderTasks.empty());
}

} // namespace
