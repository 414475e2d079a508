// The chunk timings the developer tools print for tracing a chunk's objects.
#include "Simulation/Objects/DebugTimings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace {

using Display::Objects::DebugTimings;
using Util::Time;

std::string printed(const DebugTimings& timings, glm::ivec2 position) {
    std::ostringstream out;
    timings.print(position, out);
    return out.str();
}

TEST(DebugTimings, PrintsEachChunksOwnLinesInSubTypeOrder) {
    DebugTimings timings;
    // Times go in as milliseconds and are printed as seconds without trailing zeros: 2250 becomes
    // 2.25 and 4000 becomes 4.
    timings.setGenerated({128, 256}, Time::fromMilliseconds(1500));
    timings.setGroupReceived({128, 256}, Time::fromMilliseconds(2250));
    // Entered with sub type 3 before 1, so the expected order cannot be the order of entry.
    // Destroyed lines follow the constructed ones, so sub type 2 comes last.
    timings.setConstructed({128, 256}, 3, Time::fromMilliseconds(4000));
    timings.setConstructed({128, 256}, 1, Time::fromMilliseconds(3000));
    timings.setDestroyed({128, 256}, 2, Time::fromMilliseconds(5000));
    // Neighbours that share one coordinate must not leak into the chunk's lines.
    timings.setTreesReceived({128, 0}, Time::fromMilliseconds(9000));
    timings.setConstructed({0, 256}, 7, Time::fromMilliseconds(9000));

    // The first three lines stand for generated, group received and trees received, recorded or
    // not. The last two share the text "never received", so only their place tells which one is
    // missing.
    const struct {
        glm::ivec2 position;
        const char* expected;
    } cases[] = {
        {{128, 256}, "generated=1.5\ngroupReceived=2.25\nnever received\n"
                     "subType=1 constructed=3\nsubType=3 constructed=4\nsubType=2 destroyed=5\n"},
        {{5, 5}, "never generated\nnever received\nnever received\n"},
        {{128, 0}, "never generated\nnever received\ntreesReceived=9\n"},
        {{-128, 256}, "never generated\nnever received\nnever received\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printed(timings, c.position), c.expected) << c.position.x << "," << c.position.y;
}

TEST(DebugTimings, LookupFlagsOnlyWhatWasRecordedAndALaterTimeReplaces) {
    DebugTimings timings;
    timings.setTreesReceived({0, 128}, Time::fromMilliseconds(10));
    timings.setTreesReceived({0, 128}, Time::fromMilliseconds(20));
    const DebugTimings::ChunkSummary summary = timings.lookup({0, 128});
    EXPECT_EQ(summary.position, glm::ivec2(0, 128));
    EXPECT_FALSE(summary.hasGenerated);
    EXPECT_FALSE(summary.hasGroupReceived);
    ASSERT_TRUE(summary.hasTreesReceived);
    EXPECT_EQ(summary.treesReceived.milliseconds, 20.0);
    // The same two coordinates swapped: x and y must not be interchangeable in the lookup.
    EXPECT_FALSE(timings.lookup({128, 0}).hasTreesReceived);
}

TEST(DebugTimings, TheProcessRecordIsOneAndTakesWritesFromOtherThreads) {
    auto& record = Display::Objects::debugTimings();
    EXPECT_EQ(&record, &Display::Objects::debugTimings());
    // Written by a job's thread while this one prints: the lock keeps the
    // printout from walking a map that is being rebalanced.
    std::thread writer([&] {
        // Each i is a chunk of its own. The last one, 1999, gives sub type 1999 % 5 = 4 and a time
        // of 1.999 seconds, which is looked for after the join.
        for (int i = 0; i < 2000; ++i)
            record.setConstructed({-7 * 128, i}, i % 5, Time::fromMilliseconds(i));
    });
    for (int i = 0; i < 200; ++i)
        (void)printed(record, {-7 * 128, i});
    // Joined before the last check so that the final write is sure to be there; destroying a
    // thread that is still joinable would also end the process.
    writer.join();
    EXPECT_TRUE(printed(record, {-7 * 128, 1999}).find("subType=4 constructed=1.999\n") != std::string::npos);
}

} // namespace
