#include "StoreTestSupport.h"

#include "Simulation/Data/FetchService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <tuple>

using namespace StoreTestSupport;
using Util::Services::Manager;

namespace {

// Readers on several threads ask for overlapping rows while the world keeps
// stepping on this thread. No GL: the stores are doubles, so the thread
// sanitizer build runs this too.
TEST(FetchStress, EveryRequestOfManyThreadedReadersIsAnsweredWithItsOwnData) {
    constexpr int readerCount = 6;
    const std::vector<LayerKey> keys = {{"a", -2, {0, 0}}, {"a", 1, {0, 0}}, {"a", 2, {0, 0}},
                                        {"b", -2, {0, 0}}, {"b", 1, {0, 0}}, {"b", 2, {0, 0}}};
    constexpr int rows = 2;
    constexpr int requesterValues = 4;
    const std::size_t perReader = keys.size() * rows * requesterValues;

    TestUpdateService update;
    FakeStore& a = update.addFake("a", storeOptions([](auto& o) { o.minResolution = -2; o.maxResolution = 2; }));
    update.addFake("b", storeOptions([](auto& o) {
        o.minResolution = -2;
        o.maxResolution = 2;
        o.readStale = true;
    }));
    FetchService fetch(update.getId());
    fetch.startThread();

    std::vector<std::unique_ptr<Reader>> readers;
    for (int i = 0; i < readerCount; ++i)
        readers.push_back(std::make_unique<Reader>("reader" + std::to_string(i), true));
    for (auto& reader : readers)
        reader->onOwnThread([&](Reader& self) {
            for (int value = 0; value < requesterValues; ++value)
                for (const LayerKey& key : keys)
                    for (int row = 0; row < rows; ++row)
                        Manager::instance().send(makeFetchRequest(self, fetch.getId(), key, row, value));
        });

    // A reader hears every answer to what it asked, also those that other
    // readers' requests brought, so it may get a request answered more than once.
    auto answered = [](const Reader& reader) {
        std::set<std::tuple<LayerKey, int, int>> seen;
        for (const Answer& answer : reader.answers())
            seen.insert({answer.key, answer.row, answer.requesterValue});
        return seen.size();
    };
    auto allAnswered = [&] {
        for (const auto& reader : readers)
            if (answered(*reader) < perReader)
                return false;
        return true;
    };
    // The world's frames: each marks the stores stale and runs the jobs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!allAnswered() && std::chrono::steady_clock::now() < deadline) {
        update.invalidateStore("a", 1);
        update.invalidateStore("b", 2);
        update.process(8.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(allAnswered());
    // Give stray duplicates a chance to show up before counting.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    update.process(8.0f);

    for (const auto& reader : readers) {
        const auto answers = reader->answers();
        ASSERT_GE(answers.size(), perReader);
        std::set<std::tuple<LayerKey, int, int>> seen;
        for (const Answer& answer : answers) {
            EXPECT_TRUE(answer.error.empty()) << answer.error;
            EXPECT_EQ(answer.sender, fetch.getId());
            EXPECT_EQ(firstValue(answer), rowValue({0, 0}, answer.key.resolution, answer.row));
            seen.insert({answer.key, answer.row, answer.requesterValue});
        }
        EXPECT_EQ(seen.size(), perReader);
    }
    EXPECT_EQ(update.pendingFetchCount(), 0u);
    EXPECT_EQ(update.jobCount(), 0u);
    // Merging means no more reads than requests.
    EXPECT_LE(a.reads, int(perReader * readerCount));
}

} // namespace
