#include "LayerTestSupport.h"
#include "StoreTestSupport.h"

#include "Simulation/Data/FetchService.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace StoreTestSupport;
using LayerTestSupport::TestLayer;
using Util::Services::Manager;

namespace {

constexpr glm::ivec2 gridSize{64, 48};
using Cell = std::array<float, 4>;

// A store with one real GL layer; every update fills it with ten times the
// number of updates so far, as a pass would, and counts the read-backs it
// starts for fetches.
class GridStore : public Stores::Store {
public:
    explicit GridStore(Stores::Manager* manager) : Store(manager, 1, 1, gridSize, "grid", 1, -1, GL_RGBA32F) {}

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override {
        if (position != glm::ivec2(0, 0))
            return nullptr;
        return std::make_shared<TestLayer>(std::vector<GLint>{GL_RGBA32F}, size, "grid",
                                           Layers::LayerOptions{false, false}, resolution);
    }

    void update(LayerLookup& result, Stores::StoreChunk& entry, bool run) override {
        if (!run)
            return;
        ++runs;
        Array2D<Cell> cells(gridSize, 1);
        for (int y = 0; y < gridSize.y; ++y)
            for (int x = 0; x < gridSize.x; ++x)
                cells.at({x, y}) = {float(runs * 10), float(x), float(y), 1.0f};
        entry.layer->write(cells);
        entry.layer->swap(); // a pass ends by swapping, which tells readers the row changed
        result.layer = entry.layer;
    }

    Stores::FetchedRow readRow(Layers::Layer& layer, int row) override {
        Stores::FetchedRow fetched = Store::readRow(layer, row);
        if (fetched.readHandle)
            ++finishedReads;
        return fetched;
    }

    int runs = 0;
    int finishedReads = 0;
};

struct FetchRoad : GLTest {
    UpdateService update;
    FetchService fetch{update.getId()};
    Reader first{"first"}, second{"second"};
    GridStore* store = nullptr;
    const LayerKey key{"grid", 1, {0, 0}};

    void SetUp() override {
        GLTest::SetUp();
        auto owned = std::make_unique<GridStore>(&update);
        store = owned.get();
        update.addStore(std::move(owned));
        update.findOrUpdateSync("grid", 1, {0, 0});
    }

    void ask(Reader& reader) {
        Manager::instance().send(makeFetchRequest(reader, fetch.getId(), key, 0, 0));
    }

    // Frames until the fetch jobs are done; then the fetch service fans the
    // answer out and the readers take theirs.
    void deliver() {
        fetch.handleMessages();
        for (int frame = 0; frame < 100 && (update.pendingFetchCount() > 0 || frame == 0); ++frame) {
            update.process(8.0f);
            glFinish();
        }
        fetch.handleMessages();
        first.handleMessages();
        second.handleMessages();
    }

    std::size_t fetchJobsFinished() const {
        for (const auto& [name, count] : update.getFinishedJobCounts())
            if (name == "update_service_fetch")
                return std::size_t(count);
        return 0;
    }

    static const Cell& cell(const Answer& answer, glm::ivec2 position) {
        return *reinterpret_cast<const Cell*>(answer.array->getClamped(position));
    }
};

TEST_F(FetchRoad, TwoReadersOfOneKeyShareOneReadBackAndGetEqualArrays) {
    ask(first);
    ask(second);
    deliver();

    EXPECT_EQ(fetchJobsFinished(), 1u);
    EXPECT_EQ(store->finishedReads, 1);
    const auto a = first.answers(), b = second.answers();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_TRUE(a[0].array && b[0].array);
    EXPECT_NE(a[0].array.get(), b[0].array.get());
    ASSERT_EQ(a[0].array->byteSize(), b[0].array->byteSize());
    EXPECT_EQ(0, std::memcmp(a[0].array->getClamped({0, 0}), b[0].array->getClamped({0, 0}), a[0].array->byteSize()));
    EXPECT_EQ(a[0].array->size, gridSize);
    EXPECT_EQ(cell(a[0], {13, 29}), (Cell{10.0f, 13.0f, 29.0f, 1.0f}));
}

TEST_F(FetchRoad, StaleStoreIsBroughtUpToDateBeforeItsRowIsRead) {
    update.invalidateStore("grid", 1);
    ask(first);
    deliver();

    EXPECT_EQ(store->runs, 2);
    const auto answers = first.answers();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].array);
    EXPECT_EQ(cell(answers[0], {0, 0})[0], 20.0f);
    EXPECT_EQ(cell(answers[0], {63, 47})[0], 20.0f);

    // And again after the next step: the answer is never an older read.
    update.invalidateStore("grid", 1);
    ask(first);
    deliver();
    ASSERT_EQ(first.answerCount(), 2u);
    EXPECT_EQ(cell(first.answers()[1], {5, 5})[0], 30.0f);
}

TEST_F(FetchRoad, RowTheLayerLacksIsAnsweredWithAnError) {
    Manager::instance().send(makeFetchRequest(first, fetch.getId(), key, 3, 0));
    deliver();
    const auto answers = first.answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].error.empty());
    EXPECT_FALSE(answers[0].array);
}

TEST_F(FetchRoad, AReadQueuedForTheFetchThreadOutlivesItsLayer) {
    ask(first);
    fetch.handleMessages();
    // Frames until the answer with its read handle waits in the fetch
    // service's queue.
    for (int frame = 0; frame < 100 && (update.pendingFetchCount() > 0 || frame == 0); ++frame) {
        update.process(8.0f);
        glFinish();
    }
    ASSERT_EQ(update.pendingFetchCount(), 0u);

    // The world replaces the store, and its layer goes, before the fetch
    // thread has copied the read.
    std::weak_ptr<Layers::Layer> layer = update.findLayer("grid", 1, {0, 0}).layer;
    update.addStore(std::make_unique<GridStore>(&update));
    store = nullptr;
    EXPECT_TRUE(layer.expired());

    fetch.startThread();
    ASSERT_TRUE(waitUntil([&] {
        first.handleMessages();
        return first.answerCount() == 1;
    }));
    const auto answers = first.answers();
    ASSERT_TRUE(answers[0].array);
    EXPECT_EQ(cell(answers[0], {13, 29}), (Cell{10.0f, 13.0f, 29.0f, 1.0f}));
    EXPECT_EQ(cell(answers[0], {63, 47}), (Cell{10.0f, 63.0f, 47.0f, 1.0f}));

    // The new store's layer reads back as well, which also frees what the
    // old reader left to this thread.
    ask(second);
    ASSERT_TRUE(waitUntil([&] {
        update.process(8.0f);
        glFinish();
        second.handleMessages();
        return second.answerCount() == 1;
    }));
    ASSERT_TRUE(second.answers()[0].array);
    EXPECT_EQ(cell(second.answers()[0], {0, 0})[0], 10.0f);
}

} // namespace
