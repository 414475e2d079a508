/*
 * Drives the update service with fake stores and checks when it queues a job, when it runs one and
 * what it answers. Requests arrive as messages from a reader or as direct calls; process() handles
 * the messages and then runs jobs until the frame's budget is spent, and the reader sees the
 * answers once it handles its own messages. The fakes count their runs and can move the service's
 * clock, so the tests can tell a skipped update from a repeated one and fix where a frame ends.
 * Jobs that wait for an input, fail, or start further updates from inside make up most of the
 * harder cases.
 */
#include "StoreTestSupport.h"

#include "Simulation/Data/Stores/MeasureAdder.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

#include <gtest/gtest.h>

using namespace StoreTestSupport;
namespace Kind = Util::Services::MessageKind;
using Util::Services::Manager;

namespace {

// Just sends: the request becomes a job when the service next handles its messages, and the answer
// shows once the reader handles its own.
void ask(Reader& reader, const UpdateService& service, LayerKey key, int row = 0, int requesterValue = 0) {
    Manager::instance().send(makeFetchRequest(reader, service.getId(), std::move(key), row, requesterValue));
}

// Frames of the world: messages, then jobs within the frame's budget.
void runFrames(UpdateService& service, int frames = 4) {
    for (int i = 0; i < frames; ++i)
        service.process(8.0f);
}

TEST(UpdateService, InvalidateReportsWhetherTheHighestLevelChanged) {
    TestUpdateService service;
    FakeStore& store = service.addFake("s");
    // Without entries a store counts as current, and setting a level changes nothing.
    EXPECT_FALSE(service.invalidateStore("s", 0));
    EXPECT_TRUE(service.invalidateStore("s", 2));

    // The update makes the store current again, so the same level 2 counts as a change once more,
    // and the repeat after it does not.
    store.update(1, {0, 0});
    EXPECT_TRUE(service.invalidateStore("s", 2));
    EXPECT_FALSE(service.invalidateStore("s", 2));
    EXPECT_TRUE(service.invalidateStore("s", 1)); // lowering overwrites
    EXPECT_EQ(store.maxLevel(), 1);
    EXPECT_THROW(service.invalidateStore("absent", 1), Exception);
}

// The first job brings the layer up to date; the second finds it current and ends without running
// the store. Together with the update made by hand, that gives two runs for two jobs.
TEST(UpdateService, EveryUpdateAsyncQueuesAJobButOnlyTheFirstRunsTheStore) {
    TestUpdateService service;
    FakeStore& store = service.addFake("s");
    store.update(1, {0, 0});
    service.updateAsync("s", 1, {0, 0}, 1);
    service.updateAsync("s", 1, {0, 0}, 1);
    EXPECT_EQ(service.jobCount(), 2u);
    runFrames(service);
    EXPECT_EQ(service.jobCount(), 0u);
    EXPECT_EQ(store.runs, 2); // the creating update and one more
    EXPECT_EQ(service.pendingUpdateCount(), 0u);
}

TEST(UpdateService, ResolutionZeroMeansTheStoresLargestCode) {
    TestUpdateService service;
    service.addFake("fine", storeOptions([](auto& o) { o.minResolution = -8; }));
    service.addFake("coarse", storeOptions([](auto& o) { o.minResolution = o.maxResolution = 16; }));
    // Code 0 gives the size at the store's largest code. At code 16 a side is 16 x 16 = 256 cells,
    // while code -2 halves 16 to 8: positive codes multiply the size and negative ones divide it.
    EXPECT_EQ(service.getSize("fine", 0), glm::ivec2(16, 16));
    EXPECT_EQ(service.getSize("coarse", 0), glm::ivec2(256, 256));
    EXPECT_EQ(service.getSize("fine", -2), glm::ivec2(8, 8));
}

TEST(UpdateService, IdenticalFetchRequestsShareOneJob) {
    TestUpdateService service;
    service.addFake("s");
    Reader reader;
    ask(reader, service, {"s", 1, {0, 0}}, 0, 7);
    ask(reader, service, {"s", 1, {0, 0}}, 0, 7);
    // Handles the messages without running jobs, so the queue can be counted before anything is
    // taken off it.
    service.handleMessages();
    EXPECT_EQ(service.jobCount(), 1u);

    // Another requester value is another request.
    ask(reader, service, {"s", 1, {0, 0}}, 0, 8);
    service.handleMessages();
    EXPECT_EQ(service.jobCount(), 2u);
    EXPECT_EQ(service.pendingFetchCount(), 2u);

    runFrames(service);
    reader.handleMessages();
    // Three requests were sent, but the two identical ones share a single answer.
    EXPECT_EQ(reader.answerCount(), 2u);
    EXPECT_EQ(service.pendingFetchCount(), 0u);
}

TEST(UpdateService, FindOrUpdateAsyncQueuesOneJobWhileOneIsPending) {
    TestUpdateService service;
    FakeStore& store = service.addFake("s");
    // A job is queued, yet the lookup comes back empty in both fields: pending does not name the
    // layer that was asked for. Unlike updateAsync(), a second call adds no job while the first is
    // outstanding.
    const LayerLookup first = service.findOrUpdateAsync("s", 1, {0, 0});
    EXPECT_FALSE(first.layer);
    EXPECT_TRUE(first.pending.empty());
    EXPECT_EQ(service.jobCount(), 1u);
    service.findOrUpdateAsync("s", 1, {0, 0});
    EXPECT_EQ(service.jobCount(), 1u);

    runFrames(service);
    EXPECT_TRUE(service.findOrUpdateAsync("s", 1, {0, 0}).layer);
    EXPECT_EQ(store.runs, 1);
}

TEST(UpdateService, JobsStopOnceTheBudgetIsSpentAndResumeNextFrame) {
    TestUpdateService service;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        FakeStore& store = service.addFake(name);
        // Each run moves the service's clock on by 3 ms, so where the frame stops does not depend
        // on the speed of the machine.
        store.clock = &service.clock;
        store.costMicroseconds = 3000;
        service.updateAsync(name, 1, {0, 0}, 1);
    }
    auto totalRuns = [&] {
        int runs = 0;
        for (const char* name : {"a", "b", "c", "d", "e"})
            runs += static_cast<FakeStore&>(service.getStore(name)).runs;
        return runs;
    };

    // 3, 6, then 9 ms: the third job overruns 8 ms, so the frame stops there.
    service.process(8.0f);
    // The two jobs left over take 6 ms, within the next frame's budget, so the total then reaches
    // five.
    EXPECT_EQ(totalRuns(), 3);
    service.process(8.0f);
    EXPECT_EQ(totalRuns(), 5);
    EXPECT_EQ(service.jobCount(), 0u);

    // Even a spent budget lets one job through, so the world never stalls.
    service.updateAsync("a", 1, {0, 0}, 1);
    service.updateAsync("b", 1, {0, 0}, 1);
    // Two jobs are waiting and the budget is zero: one of them runs, taking the total from 5 to 6,
    // and the other stays queued.
    service.process(0.0f);
    EXPECT_EQ(totalRuns(), 6);
}

TEST(UpdateService, ImpossibleFetchesAreAnsweredWithAnErrorAndDropped) {
    struct Case {
        const char* what;
        LayerKey key;
        int row;
    };
    // The first four fail on the key. The last has a valid key, and its row 9 can be refused once
    // the layer's rows are known.
    const Case cases[] = {
        {"unknown store", {"nothing", 1, {0, 0}}, 0},
        {"unsupported resolution", {"s", 4, {0, 0}}, 0},
        {"offset outside the world", {"s", 1, {64, 0}}, 0},
        {"negative offset", {"s", 1, {-1, -1}}, 0},
        {"row the layer lacks", {"s", 1, {0, 0}}, 9},
    };
    for (const auto& c : cases) {
        // A fresh service and reader for each case, so the counts below belong to that case alone.
        TestUpdateService service;
        service.addFake("s");
        Reader reader;
        ask(reader, service, c.key, c.row, 3);
        runFrames(service);
        reader.handleMessages();

        const auto answers = reader.answers();
        // Exactly one answer after four frames: a failed request is neither tried again nor left
        // in the queue.
        ASSERT_EQ(answers.size(), 1u) << c.what;
        EXPECT_FALSE(answers[0].error.empty()) << c.what;
        EXPECT_FALSE(answers[0].array) << c.what;
        // The key and the requester value come back with the error too, so the requester can tell
        // which of its requests failed.
        EXPECT_EQ(answers[0].key, c.key) << c.what;
        EXPECT_EQ(answers[0].requesterValue, 3) << c.what;
        EXPECT_EQ(service.jobCount(), 0u) << c.what;
        EXPECT_EQ(service.pendingFetchCount(), 0u) << c.what;
    }
}

TEST(UpdateService, FetchOfAStoreWithStaleInputsUpdatesThemFirst) {
    TestUpdateService service;
    FakeStore& input = service.addFake("input");
    // Declaring the input lets the service see that it is not made yet and run it before the store
    // that reads it.
    FakeStore& reading = service.addFake("reading", storeOptions([](auto& o) { o.inputs = {{"input", 1, {0, 0}}}; }));
    Reader reader;
    ask(reader, service, {"reading", 1, {0, 0}}, 1);
    runFrames(service);
    reader.handleMessages();

    EXPECT_EQ(input.runs, 1);
    EXPECT_EQ(reading.runs, 1);
    const auto answers = reader.answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(firstValue(answers[0]), rowValue({0, 0}, 1, 1));
}

TEST(UpdateService, StoreReadStaleIsFetchedWithoutWaitingForItsUpdate) {
    TestUpdateService service;
    FakeStore& water = service.addFake("water", storeOptions([](auto& o) { o.readStale = true; }));
    water.update(1, {0, 0});
    // The layer exists but is now out of date. A store without readStale would be updated before
    // the fetch is answered.
    service.invalidateStore("water", 2);
    Reader reader;
    ask(reader, service, {"water", 1, {0, 0}});
    runFrames(service);
    reader.handleMessages();
    EXPECT_EQ(reader.answerCount(), 1u);
    EXPECT_EQ(water.runs, 1);
    // The level is still 2: the fetch has not cleared the mark, and the layer still awaits its
    // update.
    EXPECT_EQ(water.levelOf(1, {0, 0}), 2);
}

// An input made for a queued update and out of date again before the update
// ran (a world step between them, while the world is then paused): nothing
// else asks for it, so the update's own wait asks again, or it would wait,
// and hold every later request behind it, for ever.
TEST(UpdateService, AnInputOutOfDateAgainBeforeItsReaderRanIsMadeAgain) {
    TestUpdateService service;
    FakeStore& input = service.addFake("input");
    FakeStore& reading = service.addFake("reading", storeOptions([](auto& o) { o.inputs = {{"input", 1, {0, 0}}}; }));
    input.clock = &service.clock;
    // One run of the input takes 1 ms, more than the 0.5 ms frame below, so that frame ends
    // between the input and its reader.
    input.costMicroseconds = 1000;
    service.updateAsync("reading", 1, {0, 0}, 1);
    // The input's job, queued first, spends the frame's budget.
    service.process(0.5f);
    ASSERT_EQ(input.runs, 1);
    ASSERT_EQ(reading.runs, 0);
    // The input is made but its reader has not run. Marking the input out of date here opens the
    // gap that this test is about.
    service.invalidateStore("input", 1);

    runFrames(service);
    EXPECT_EQ(input.runs, 2);
    EXPECT_EQ(reading.runs, 1);
    EXPECT_EQ(service.jobCount(), 0u);
    EXPECT_FALSE(service.updatePending("reading"));
}

// A store that cannot bring a layer it keeps up to date while stalled: its
// job ends at once, the layer as out of date as before.
class StalledStore : public FakeStore {
public:
    using FakeStore::FakeStore;

    void update(LayerLookup& result, Stores::StoreChunk& entry, bool run) override {
        // Leaves the result and the entry untouched and counts the attempt in tries, so runs keeps
        // counting successful updates alone. With run false, the call goes through to the fake
        // even while stalled.
        if (run && stalled) {
            ++tries;
            return;
        }
        FakeStore::update(result, entry, run);
    }

    bool stalled = false;
    int tries = 0;
};

// Asked again, such an input is tried once a frame at most: the update
// waiting on it costs one try a frame, and a synchronous lookup's drain of
// the jobs still ends.
TEST(UpdateService, AnInputThatCannotBeMadeUpToDateIsTriedAtMostOnceAFrame) {
    TestUpdateService service;
    auto owned = std::make_unique<StalledStore>(&service, "input", FakeStore::Options{});
    // Taken before the move; the service owns the store afterwards.
    StalledStore& input = *owned;
    service.addStore(std::move(owned));
    FakeStore& reading = service.addFake("reading", storeOptions([](auto& o) { o.inputs = {{"input", 1, {0, 0}}}; }));
    service.addFake("other");
    input.clock = &service.clock;
    input.costMicroseconds = 1000;
    service.updateAsync("reading", 1, {0, 0}, 1);
    // Gets the input made and stops before its reader runs, as in the test above. From here on the
    // input is out of date and refuses to be made.
    service.process(0.5f);
    ASSERT_EQ(input.runs, 1);
    service.invalidateStore("input", 1);
    input.stalled = true;

    constexpr int frames = 5;
    runFrames(service, frames);
    EXPECT_GE(input.tries, 1);
    EXPECT_LE(input.tries, frames);
    // Looking up an unrelated store drains the jobs, including the one that waits on the stalled
    // input. The drain may try that input once more, which is why the limit becomes 5 + 1 = 6.
    EXPECT_TRUE(service.findOrUpdateSync("other", 1, {0, 0}));
    EXPECT_LE(input.tries, frames + 1);
    EXPECT_EQ(reading.runs, 0);

    // The waiting update was kept through all of this, so it finishes without a new request as
    // soon as its input can be made.
    input.stalled = false;
    runFrames(service);
    EXPECT_EQ(reading.runs, 1);
    EXPECT_EQ(service.jobCount(), 0u);
}

TEST(UpdateService, FindOrUpdateSyncThrowsInsteadOfWaitingForALayerThatCannotBe) {
    TestUpdateService service;
    service.addFake("s");
    // A store reading an input that refuses its layer waits for ever; the drain
    // must still end.
    service.addFake("stuck", storeOptions([](auto& o) { o.inputs = {{"s", 1, {64, 0}}}; }));
    service.updateAsync("stuck", 1, {0, 0}, 1);

    // The position lies outside the world, so no number of runs would bring the layer. The next
    // lookup shows that the service still works after the exception, with a job queued earlier
    // that cannot finish.
    EXPECT_THROW(service.findOrUpdateSync("s", 1, {64, 0}), Exception);
    EXPECT_TRUE(service.findOrUpdateSync("s", 1, {0, 0}));
}

// A store that also takes measures, as the service needs for the one named "measures". It hands
// out positions along x.
class FakeMeasures : public FakeStore, public Stores::MeasureAdder {
public:
    using FakeStore::FakeStore;
    std::pair<glm::ivec2, bool> addMeasure(const MeasureDefinition& definition) override {
        // Returns before count moves on, so a refused definition uses up no position.
        if (definition.kind != "sum")
            return {{0, 0}, false};
        return {{count++, 0}, true};
    }
    int count = 0;
};

TEST(UpdateService, MeasuresRequestsAreAnsweredWithThePositionOrFailed) {
    TestUpdateService service;
    Reader reader;
    // One request and one frame at a time, so the answers arrive in the order of the calls and can
    // be compared by index.
    auto request = [&](const char* kind, int requesterValue) {
        MeasureDefinition definition;
        definition.kind = kind;
        Manager::instance().send(makeAddMeasureRequest(reader, service.getId(), definition, requesterValue));
        service.process(8.0f);
        reader.handleMessages();
    };
    // A missing store gives a failed answer rather than none, so the requester is not left
    // waiting.
    request("sum", 1); // no measures store yet
    service.addStore(std::make_unique<FakeMeasures>(&service, "measures", FakeStore::Options{}));
    request("sum", 2);
    request("mean", 3);
    request("sum", 4);

    const auto answers = reader.measureAnswers();
    ASSERT_EQ(answers.size(), 4u);
    const int expectedFailed[] = {1, 0, 1, 0};
    // A failure answers (0, 0) as well, the same as the first success. The last request gets x =
    // 1, as the refused "mean" before it took no position.
    const glm::ivec2 expectedPosition[] = {{0, 0}, {0, 0}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(answers[i].failed, expectedFailed[i]) << i;
        EXPECT_EQ(answers[i].measure, expectedPosition[i]) << i;
        EXPECT_EQ(answers[i].requesterValue, i + 1);
    }
}

TEST(UpdateService, WorldSteppedReachesEveryService) {
    TestUpdateService service;
    Reader first("first"), second("second");
    service.worldStepped();
    first.handleMessages();
    second.handleMessages();
    // Comparing whole lists shows that each reader got one message and nothing besides.
    EXPECT_EQ(first.receivedKinds(), std::vector<int>{Kind::WorldStepped});
    EXPECT_EQ(second.receivedKinds(), std::vector<int>{Kind::WorldStepped});
}

TEST(UpdateService, AddingAStoreOfTheSameNameReplacesIt) {
    TestUpdateService service;
    service.addFake("s");
    FakeStore& replacement = service.addFake("s", storeOptions([](auto& o) { o.size = {32, 32}; }));
    // The addresses are compared, as the name alone would not tell the two stores apart.
    EXPECT_EQ(&service.getStore("s"), &replacement);
    // findStore() returns null for an unknown name, where getStore() throws.
    EXPECT_EQ(service.findStore("other"), nullptr);
    EXPECT_THROW(service.getStore("other"), Exception);
}

// A store whose update brings its input up to date itself, synchronously, as
// an update may.
class SyncReadingStore : public FakeStore {
public:
    SyncReadingStore(UpdateService& service, std::string input)
        : FakeStore(&service, "outer", {}), service(service), input(std::move(input)) {}

    void update(LayerLookup& result, Stores::StoreChunk& entry, bool run) override {
        if (!run)
            return;
        // Entered again from inside itself: note it and stop, rather than
        // running down the stack.
        if (++depth > 1) {
            ++reentries;
            --depth;
            return;
        }
        // A synchronous lookup drains the service's jobs, and the job that called this update may
        // still be among them.
        inputLayer = service.findOrUpdateSync(input, 1, {0, 0});
        --depth;
        // The base update is not called, so the run has to be counted here.
        ++runs;
        result.layer = entry.layer;
    }

    UpdateService& service;
    std::string input;
    std::shared_ptr<Layers::Layer> inputLayer;
    int depth = 0;
    int reentries = 0;
};

TEST(UpdateService, AnUpdateThatDrainsTheJobsDoesNotRunItselfAgain) {
    TestUpdateService service;
    FakeStore& inner = service.addFake("inner");
    auto owned = std::make_unique<SyncReadingStore>(service, "inner");
    SyncReadingStore& outer = *owned;
    service.addStore(std::move(owned));

    // The job calls update(), whose lookup drains the queue to make "inner". That drain must pass
    // over the outer job already running, or it would enter the store a second time.
    service.updateAsync("outer", 1, {0, 0}, 1);
    ASSERT_NO_THROW(runFrames(service));
    EXPECT_EQ(outer.reentries, 0);
    EXPECT_EQ(outer.runs, 1);
    EXPECT_EQ(inner.runs, 1);
    EXPECT_TRUE(outer.inputLayer);
    EXPECT_EQ(service.jobCount(), 0u);
    EXPECT_EQ(service.pendingUpdateCount(), 0u);

    // The same from a synchronous lookup on the main thread.
    service.invalidateStore("outer", 1);
    service.invalidateStore("inner", 1);
    EXPECT_TRUE(service.findOrUpdateSync("outer", 1, {0, 0}));
    EXPECT_EQ(outer.reentries, 0);
    EXPECT_EQ(outer.runs, 2);
    EXPECT_EQ(inner.runs, 2);
    EXPECT_EQ(service.jobCount(), 0u);
}

// A store that cannot bring its layer up to date yet (an input it reads is not
// made) is tried again at its next marking and files no fault report; only a
// layer the store refuses outright (a position outside the world) is reported.
TEST(UpdateService, AnUpdateWhoseInputIsNotMadeYetIsDroppedQuietlyAndARefusedLayerIsReported) {
    // Looks for part of a text among the reported ones, so a check need not spell out the whole
    // report.
    const auto reported = [](const std::string& part) {
        for (const std::string& text : Util::reportedAssertTexts())
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    };
    TestUpdateService service;
    service.addFake("later");
    auto& early = service.addFake("early", storeOptions([](auto& o) {
                                      o.inputs = {{"later", 1, {0, 0}}};
                                      // The service is not told of this input, so it neither waits
                                      // for it nor queues it. The store finds out by itself,
                                      // during its update, that the input is not there.
                                      o.undeclaredInputs = true;
                                  }));
    service.updateAsync("early", 1, {0, 0}, 1);
    runFrames(service);
    EXPECT_EQ(early.runs, 0);
    EXPECT_EQ(service.jobCount(), 0u);
    EXPECT_FALSE(reported("update_job name=early"));

    ASSERT_TRUE(service.findOrUpdateSync("later", 1, {0, 0}));
    // The earlier job was dropped, not kept waiting, so making the input is not enough: the update
    // has to be asked for again.
    service.updateAsync("early", 1, {0, 0}, 1);
    runFrames(service);
    EXPECT_EQ(early.runs, 1);

    // Position (64, 0) lies outside the world. The job is dropped as well, but this time with a
    // report.
    service.updateAsync("later", 1, {64, 0}, 1);
    runFrames(service);
    EXPECT_TRUE(reported("Store cannot make the layer of update_job name=later res=1 offset=ivec2(64, 0)"));
    EXPECT_EQ(service.jobCount(), 0u);
}

TEST(UpdateService, AnUpdateReadingAStoreTheWorldLacksFailsByNameWithinTheFrame) {
    TestUpdateService service;
    service.addFake("reading", storeOptions([](auto& o) { o.inputs = {{"ghost", 1, {0, 0}}}; }));
    Reader reader;
    // A fetch and an update ask for the same store, because they fail in different ways: the fetch
    // owes its reader an answer with the error, while the update has no one to answer and leaves a
    // report.
    ask(reader, service, {"reading", 1, {0, 0}}, 0, 5);
    service.updateAsync("reading", 1, {0, 0}, 1);
    ASSERT_NO_THROW(runFrames(service));
    reader.handleMessages();

    const auto answers = reader.answers();
    ASSERT_EQ(answers.size(), 1u);
    // The error names the missing store, not the one that was asked for.
    EXPECT_NE(answers[0].error.find("Could not find store \"ghost\""), std::string::npos) << answers[0].error;
    EXPECT_FALSE(answers[0].array);
    EXPECT_EQ(answers[0].requesterValue, 5);
    EXPECT_EQ(service.jobCount(), 0u);
    EXPECT_EQ(service.pendingFetchCount(), 0u);
    bool reported = false;
    for (const std::string& text : Util::reportedAssertTexts())
        reported = reported || text.find("\"ghost\"") != std::string::npos;
    EXPECT_TRUE(reported);
    // The failed update left nothing that passes for a current layer.
    EXPECT_FALSE(service.findLayer("reading", 1, {0, 0}).layer);
    // A synchronous lookup passes the failure on as an exception, since it has no layer to return.
    EXPECT_THROW(service.findOrUpdateSync("reading", 1, {0, 0}), Exception);
}

TEST(UpdateService, RecordsItsRunsAndEveryStoreItBringsUpToDateOnTheGpuClock) {
    TestUpdateService service;
    service.addFake("s");
    service.addFake("t");
    service.updateAsync("s", 1, {0, 0}, 1);
    service.updateAsync("t", 1, {0, 0}, 1);
    service.process(8.0f);
    using Stamp = std::pair<std::string, std::int64_t>;
    // The order of the records is compared too: the stores fall between the start and the finish
    // of the jobs, in the order they were queued, and the entry for the whole run comes last.
    EXPECT_EQ(service.gpuTimes, (std::vector<Stamp>{{"runJobs start", 0}, {"s", 2}, {"t", 2}, {"runJobs finish", 0},
                                                    {"update service one run", 7}}));
}

} // namespace
