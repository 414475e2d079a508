/*
 * Checks the records that Timer leaves in the timing store of its thread. A ThreadRegistration has
 * to be alive first, as it gives the thread its timing and log stores and on destruction hands
 * back the earlier ones. A Timer opens its record when built and finishes it when destroyed, so
 * the inner braces decide when a record is complete. Other threads reach the stores through
 * timingMap while holding its lock.
 */
#include "Util/Assert.h"
#include "Util/Performance/Log.h"
#include "Util/Performance/ThreadRegistration.h"
#include "Util/Performance/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using namespace Util::Performance;

std::vector<TimerRecord> ownSnapshot() { return currentTimingStore()->snapshot(); }

TEST(TimingStore, NestedTimersRecordDepthAndDuration) {
    ThreadRegistration registration("timing-test");
    {
        Timer outer("outer");
        { Timer inner("inner"); }
    }
    const auto records = ownSnapshot();
    ASSERT_EQ(records.size(), 2u);
    // Records stand in the order the timers started, so outer comes first although inner finishes
    // before it.
    EXPECT_STREQ(records[0].label, "outer");
    EXPECT_EQ(records[0].depth, 0);
    EXPECT_STREQ(records[1].label, "inner");
    EXPECT_EQ(records[1].depth, 1);
    for (const auto& record : records) {
        EXPECT_TRUE(record.used);
        EXPECT_GE(record.start, 0);
        EXPECT_EQ(record.duration, record.end - record.start);
    }
}

TEST(TimingStore, TheRingKeepsTheLatestRecordsOldestFirst) {
    ThreadRegistration registration("ring-test");
    { Timer first("first"); }
    // Together with the first timer this makes one record more than the ring holds, so the oldest
    // is overwritten.
    for (int i = 0; i < TimingStore::capacity; ++i)
        Timer later("later");
    const auto records = ownSnapshot();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(TimingStore::capacity));
    for (const auto& record : records)
        EXPECT_STREQ(record.label, "later");
}

TEST(TimingStore, ARunningTimerShowsAsUnfinishedAndVanishesWhenCleared) {
    ThreadRegistration registration("clear-test");
    {
        Timer running("running");
        auto records = ownSnapshot();
        ASSERT_EQ(records.size(), 1u);
        // Both fields hold -1 until the timer ends.
        EXPECT_EQ(records[0].end, -1);
        EXPECT_EQ(records[0].duration, -1);
        // The timer is still running here; when it ends it must not bring its cleared record back,
        // which the last check confirms.
        clearThreadRecords();
        EXPECT_TRUE(ownSnapshot().empty());
    }
    EXPECT_TRUE(ownSnapshot().empty());
}

TEST(ThreadRegistration, ASecondRegistrationGetsTheNextIdsAndHandsBackTheFirst) {
    ThreadRegistration first("twice");
    {
        ThreadRegistration second("twice");
        // The same name does not share an id: each registration takes the next one.
        EXPECT_EQ(second.timingId, first.timingId + 1);
        EXPECT_EQ(second.logId, first.logId + 1);
        EXPECT_EQ(currentTimingStore()->id, second.timingId);
        EXPECT_EQ(currentLogStoreId(), second.logId);
        EXPECT_NE(logStore(second.logId), nullptr);
    }
    EXPECT_EQ(currentTimingStore()->id, first.timingId);
    EXPECT_EQ(currentLogStoreId(), first.logId);
    std::shared_lock lock(timingMap().lock);
    // The inner registration's store is gone from the map once that registration ends.
    EXPECT_EQ(timingMap().stores.count(first.timingId + 1), 0u);
}

TEST(ThreadRegistration, AnUnregisteredThreadIsReportedNotCrashed) {
    std::thread([] {
        { Timer orphan("orphan"); }
        EXPECT_EQ(currentLogStoreId(), -1);
    }).join();
    EXPECT_EQ(logStore(-5), nullptr);
    EXPECT_TRUE(Util::reportedAssertTexts().size() >= 3u);
}

TEST(TimingStore, TwoThreadsRecordWhileAReaderTakesSnapshots) {
    std::atomic<bool> done{false};
    std::atomic<int> registered{0};
    const auto work = [&](const char* name) {
        ThreadRegistration registration(name);
        ++registered;
        for (int i = 0; i < 20000; ++i)
            Timer timer(name);
    };
    std::thread a(work, "worker-a"), b(work, "worker-b");
    std::thread reader([&] {
        while (!done) {
            // Held for the whole loop, because the workers add their stores to the map and remove
            // them while this runs.
            std::shared_lock lock(timingMap().lock);
            for (const auto& [id, store] : timingMap().stores)
                store.snapshot();
        }
    });
    a.join();
    b.join();
    // Set only after both workers have ended, and before joining the reader, which would otherwise
    // loop for ever.
    done = true;
    reader.join();
    EXPECT_EQ(registered, 2);
}

} // namespace
