/*
 * Checks how frame timings are gathered and summed up: statistics works on one list of values,
 * Repository keeps frames and summarises the latest of them, and writeReport turns a summary into
 * text. Counters passed to addMisc wait for the next addFrame, which takes them into its frame, so
 * they must be added first. The Repository is a single shared instance, which the fixture empties
 * around each test. The last test covers the slot arithmetic of the timestamp ring.
 */
#include "Util/Performance/Repository.h"
#include "Util/Performance/TimestampRing.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Util::Performance;

TEST(Statistics, PicksPercentilesFromTheSortedValuesWithoutInterpolating) {
    struct Case {
        std::vector<double> values;
        Statistics expected;
    };
    std::vector<double> hundred;
    // Filled from the top down, so the result is right only if the values get sorted.
    for (int i = 99; i >= 0; --i)
        hundred.push_back(i);
    std::vector<double> thirtyNine;
    for (int i = 0; i < 39; ++i)
        thirtyNine.push_back(i * 2);
    std::vector<double> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back(i);
    // An empty list gives zeros instead of a division by zero. For an even count p50 is the upper
    // of the two middle values: 1, 2, 3, 4 gives 3, while the average is 2.5. The 39 values are
    // twice their index, so 2, 38 and 76 stand for indexes 1, 19 and 38.
    const std::vector<Case> cases = {
        {{}, {0, 0, 0, 0, 0, 0}},
        {{7}, {7, 7, 7, 7, 7, 7}},
        {{3, 1, 2}, {1, 1, 2, 2, 3, 3}},
        {{4, 1, 3, 2}, {1, 1, 3, 2.5f, 4, 4}},
        {hundred, {0, 5, 50, 49.5f, 95, 99}},
        {thirtyNine, {0, 2, 38, 38, 76, 76}}, // below 40 values p95 is the largest
        {forty, {0, 2, 20, 19.5f, 38, 39}},
    };
    for (const auto& c : cases) {
        const auto s = statistics(c.values);
        SCOPED_TRACE(c.values.size());
        EXPECT_FLOAT_EQ(s.min, c.expected.min);
        EXPECT_FLOAT_EQ(s.p5, c.expected.p5);
        EXPECT_FLOAT_EQ(s.p50, c.expected.p50);
        EXPECT_FLOAT_EQ(s.average, c.expected.average);
        EXPECT_FLOAT_EQ(s.p95, c.expected.p95);
        EXPECT_FLOAT_EQ(s.max, c.expected.max);
    }
}

class RepositoryFrames : public ::testing::Test {
protected:
    void SetUp() override {
        repository().clear();
        // The flag is set back too, or a test that switched it on would lift the frame limit for
        // the next one.
        repository().keepAllFrames = false;
    }
    void TearDown() override { SetUp(); }
    static Repository& repository() { return Repository::instance(); }

    // One frame whose every time is `ms`, with one simulation step.
    static void add(double ms, std::vector<Frame::Task> updateTasks = {}, std::vector<Frame::Task> renderTasks = {},
                    bool dropped = false, double updates = 1) {
        repository().addMisc("Count Updates", updates);
        // The fifth time is half the others so that it can be told apart: add(10) appears in the
        // report as a worldGPU of 5.00.
        repository().addFrame(ms, ms, ms, ms, ms / 2, ms, ms, ms, dropped, updateTasks, renderTasks);
    }
};

TEST_F(RepositoryFrames, KeepsTheLatest600FramesUnlessAskedToKeepAll) {
    for (int i = 1; i <= 601; ++i)
        add(i);
    ASSERT_EQ(repository().frameCount(), 600u);
    // Of 601 frames the first is dropped, so the oldest left started at 2. Asking for more frames
    // than there are gives those there are, oldest first.
    EXPECT_EQ(repository().recentFrames(1000).front().get().startTime, 2.0);
    EXPECT_EQ(repository().recentFrames(1).front().get().startTime, 601.0);

    repository().keepAllFrames = true;
    add(602);
    // With the flag on, the new frame is added to the 600 without pushing one out.
    EXPECT_EQ(repository().frameCount(), 601u);
}

TEST_F(RepositoryFrames, CountersGoWithTheFrameBeingBuilt) {
    repository().addMisc("a", 1);
    repository().addFrame(0, 0, 0, 0, 0, 0, 0, 0, false, {}, {});
    repository().addFrame(1, 0, 0, 0, 0, 0, 0, 0, false, {}, {});
    const auto frames = repository().recentFrames(2);
    ASSERT_EQ(frames.front().get().misc.size(), 1u);
    EXPECT_EQ(frames.front().get().misc[0].second, "a");
    // The counter went with the first frame and must not show up again in the second.
    EXPECT_TRUE(frames.back().get().misc.empty());
}

TEST_F(RepositoryFrames, SummaryCoversTheLastFramesOrAllOfThem) {
    add(10);
    add(20, {}, {}, true, 3);
    add(30);
    // A summary of no frames has zero figures and divides by nothing.
    const auto none = repository().summary(0);
    EXPECT_EQ(none.frameCount, 0);
    EXPECT_EQ(none.frameCpu.max, 0.0f);

    const auto all = repository().summary(50);
    EXPECT_EQ(all.frameCount, 3);
    EXPECT_EQ(all.droppedFrames, 1);
    // The frames count 1, 3 and 1 updates. The world step shares the halved times 5, 10 and 15,
    // together 30, among these 5 updates.
    EXPECT_EQ(all.updateCount, 5);
    EXPECT_FLOAT_EQ(all.frameCpu.average, 20.0f);
    EXPECT_FLOAT_EQ(all.droppedFraction, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(all.updatesEachFrame, 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(all.averageWorldStep, 30.0f / 5.0f);
    EXPECT_FLOAT_EQ(all.averageFixedUpdate, 10.0f);

    // The last two are the frames of 20 and 30, so the smallest time is now 20.
    const auto lastTwo = repository().summary(2);
    EXPECT_EQ(lastTwo.frameCount, 2);
    EXPECT_FLOAT_EQ(lastTwo.frameCpu.min, 20.0f);
}

TEST_F(RepositoryFrames, TaskFiguresArePerInvocationPerUpdateAndPerFrame) {
    add(1, {{1.0, "water"}, {3.0, "water"}}, {{2.0, "shadows"}, {4.0, "shadows"}}, false, 2);
    add(1, {}, {}, false, 2);
    const auto summary = repository().summary(2);
    // The water times add up to 4: over 2 invocations that is 2, over 4 updates 1, and over 2
    // frames 2. The frame without tasks still counts in the divisors.
    ASSERT_EQ(summary.updateTaskStatistics.size(), 1u);
    EXPECT_FLOAT_EQ(summary.updateTaskStatistics[0].perInvocation, 2.0f);
    EXPECT_FLOAT_EQ(summary.updateTaskStatistics[0].perUpdate, 1.0f);
    EXPECT_FLOAT_EQ(summary.updateTaskStatistics[0].perFrame, 2.0f);
    ASSERT_EQ(summary.renderTaskStatistics.size(), 1u);
    EXPECT_EQ(summary.renderTaskStatistics[0].name, "shadows");
    EXPECT_FLOAT_EQ(summary.renderTaskStatistics[0].perInvocation, 3.0f);
    EXPECT_FLOAT_EQ(summary.renderTaskStatistics[0].perFrame, 3.0f);
    // The shadows times add up to 6, and dividing by the 4 updates would give 1.5. For render
    // tasks this figure equals the one per frame.
    EXPECT_FLOAT_EQ(summary.renderTaskStatistics[0].perUpdate, 3.0f);
}

TEST_F(RepositoryFrames, AFrameWithoutAnUpdateCounterCountsAsOneUpdate) {
    repository().addFrame(0, 0, 0, 0, 0, 0, 0, 0, false, {}, {});
    EXPECT_EQ(repository().summary(1).updateCount, 1);
}

TEST_F(RepositoryFrames, TheReportStartsWithItsHeaderAndListsEverySection) {
    add(10, {{1.0, "water"}}, {{2.0, "shadows"}});
    std::ostringstream out;
    writeReport(out, repository().summary(1));
    const std::string text = out.str();
    // Searching backwards from position 0 tests the start of the text, so nothing may come before
    // the header.
    EXPECT_EQ(text.rfind("name,min,_5,_50,average,_95,max\n"
                         "renderGPU,10.00,10.00,10.00,10.00,10.00,10.00\n"
                         "updateGPU,",
                         0),
              0u)
        << text;
    for (const char* expected :
         {"\nworldGPU,5.00,5.00,5.00,5.00,5.00,5.00\n\nUpdate GPU Task,Per Invocation,Per Update,Per Frame\n"
          "water,1.00,1.00,1.00\n\nRender GPU Task,Per Invocation,Per Render\nshadows,2.00,2.00\n\n"
          "General Stat,Value\nTotal Frames,1\nDropped Frames,0\nDropped Percent,0.00\nTotal Updates,1\n",
          "\nTheoretical Max Updates Per Frame,"})
        EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(TimestampRingSlots, CountsWrapRoundTheRing) {
    // Both ends count: 10 to 15 is 6 slots. From 1020 the ring gives 4 slots up to 1023 and 4 more
    // from 0 to 3, so 8. An end just behind the start means the full ring of 1024, not none.
    EXPECT_EQ(TimestampRing::slotCount(10, 15), 6u);
    EXPECT_EQ(TimestampRing::slotCount(1020, 3), 8u);
    EXPECT_EQ(TimestampRing::slotCount(5, 4), 1024u);
}

} // namespace
