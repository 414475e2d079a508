/*
 * Tests three things an export relies on: the context that carries progress one way and
 * cancellation the other between two threads, the snapshot that must stay independent of its
 * source, and the helper that makes folders. SnapshotArrays supplies small 4 by 4 worlds.
 */
#include "Snapshot.h"

#include "Simulation/Export/Directory.h"
#include "Simulation/Export/ExportContext.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

using namespace SnapshotSupport;
using Simulation::Export::ExportContext;

TEST(ExportContext, StartsWithoutProgressAndNotCancelled) {
    SnapshotArrays arrays({4, 4}, 1);
    const ExportContext context(arrays.take(), nullptr);
    EXPECT_EQ(context.getProgress(), 0.0f);
    EXPECT_FALSE(context.isCancelled());
}

// The export task writes progress and polls the flag while the main thread
// reads progress and cancels (ThreadSanitizer runs this one).
TEST(ExportContext, CancelReachesTheExportTask) {
    SnapshotArrays arrays({4, 4}, 1);
    ExportContext context(arrays.take(), nullptr);
    std::atomic<bool> started{false};
    int steps = 0;
    std::thread task([&] {
        started = true;
        while (!context.isCancelled()) {
            // Cycles from 0 to 0.99 (step 99 gives 0.99, step 100 gives 0), so the reader can
            // insist on values below 1.
            context.setProgress(float(++steps % 100) / 100.0f);
            std::this_thread::yield();
        }
    });
    // Waits for the thread to be running, so the hundred reads below overlap with its writes.
    while (!started)
        std::this_thread::yield();
    for (int i = 0; i < 100; ++i) {
        const float progress = context.getProgress();
        EXPECT_GE(progress, 0.0f);
        EXPECT_LT(progress, 1.0f);
    }
    context.cancel();
    // Returns only once the task has seen the flag; a lost cancel would show as a hang.
    task.join();
    EXPECT_TRUE(context.isCancelled());
}

TEST(ExportSnapshot, ACopyOwnsItsArraysAndAnswersHeights) {
    SnapshotArrays arrays({4, 4}, 1);
    arrays.setLand([](glm::ivec2 p) { return float(p.x + 10 * p.y); });
    WorldData original = arrays.take();
    WorldData copy = original;
    // Cell (2, 1) was 2 + 10 * 1 = 12. Heights still tied to the original's water would now read
    // -99 in the copy.
    original.water.at({2, 1}).values[0] = -99.0f;
    EXPECT_EQ(copy.water.at({2, 1}).values[0], 12.0f);
    EXPECT_EQ(copy.heights.at({2, 1}).values[0], 12.0f);
    EXPECT_EQ(copy.heightCache.heightAt({2, 1}, 0), 12.0f);
    EXPECT_EQ(copy.dimensions, glm::ivec2(4, 4));
    EXPECT_EQ(copy.size, glm::ivec2(4, 4));
    // Assigning over a filled object has to replace its old heights as well.
    copy = original;
    EXPECT_EQ(copy.heights.at({2, 1}).values[0], -99.0f) << "heights follow the copied water";
}

TEST(ExportDirectory, MakesMissingParentsAndLeavesExistingFolders) {
    TempFolder folder;
    const auto nested = folder / "a" / "b" / "c";
    Simulation::Export::ensureDirectory(nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // second call.
    std::ofstream(nested / "kept.txt") << "kept";
    Simulation::Export::ensureDirectory(nested);
    EXPECT_TRUE(std::filesystem::exists(nested / "kept.txt"));
}

TEST(ExportDirectory, AFolderBeneathAFileIsTheFileSystemsError) {
    TempFolder folder;
    std::ofstream(folder / "file") << "x";
    EXPECT_THROW(Simulation::Export::ensureDirectory(folder / "file" / "sub"), std::filesystem::filesystem_error);
}

} // namespace
