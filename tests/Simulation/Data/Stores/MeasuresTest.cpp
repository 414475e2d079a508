/*
 * Adds measures, which reduce rows of a source layer to one value each, and reads the values back
 * through the message services. A request goes from the reader to the update service, which
 * answers with the position given to the new measure or with a failure. That position is then the
 * offset of a layer in the "measures" store, which the reader asks for through a fetch service
 * bound to the update service. The fixture drives all three by hand, so their messages have to be
 * handled in the order in which they travel.
 */
#include "Simulation/Data/FetchService.h"
#include "Simulation/Data/LayerTestSupport.h"
#include "Simulation/Data/StoreTestSupport.h"
#include "Simulation/Data/Stores/Measures.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>

using namespace StoreTestSupport;
using LayerTestSupport::TestLayer;
using Util::Services::Manager;

namespace {

constexpr glm::ivec2 gridSize{48, 40};
using Cell = std::array<float, 4>;

// Three rows whose cells hold 1, 2 and 3 in channel 0 and the cell's x in
// channel 1, filled once.
class SourceStore : public Stores::Store {
public:
    explicit SourceStore(Stores::Manager* manager, std::string name = "grid")
        : Store(manager, 1, 1, gridSize, std::move(name), 1, -1, GL_RGBA32F) {}

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override {
        // The grid is a single chunk: a lookup at another position gets no layer.
        if (position != glm::ivec2(0, 0))
            return nullptr;
        return std::make_shared<TestLayer>(std::vector<GLint>{GL_RGBA32F, GL_RGBA32F, GL_RGBA32F}, size, getName(),
                                           Layers::LayerOptions{false, true}, resolution);
    }

    void update(LayerLookup& result, Stores::StoreChunk& entry, bool run) override {
        // Without run the result stays as it was passed in, so this method hands out no layer for
        // a mere look.
        if (!run)
            return;
        Array2D<std::array<Cell, 3>> cells(gridSize, 1);
        for (int y = 0; y < gridSize.y; ++y)
            for (int x = 0; x < gridSize.x; ++x)
                for (int row = 0; row < 3; ++row)
                    cells.at({x, y})[std::size_t(row)] = {float(row + 1), float(x), 0.0f, 0.0f};
        entry.layer->write(cells);
        result.layer = entry.layer;
    }
};

// 48 x 40 = 1920 cells. Row 0 holds 1 in channel 0 of each cell, so this is also its sum; rows 1
// and 2 sum to 3840 and 5760.
constexpr float cellCount = float(gridSize.x * gridSize.y);
// The sum of x over the grid: each row of cells holds 0 .. width - 1.
constexpr float sumOfX = float(gridSize.y * gridSize.x * (gridSize.x - 1) / 2);

struct MeasuresTest : GLTest {
    UpdateService update;
    // Takes the id of update, so update must stay declared above it: members are initialized in
    // order of declaration.
    FetchService fetch{update.getId()};
    Reader reader{"reader"};
    Stores::Measures* measures = nullptr;

    void SetUp() override {
        GLTest::SetUp();
        update.addStore(std::make_unique<SourceStore>(&update));
        // A store that has made no layer yet.
        update.addStore(std::make_unique<SourceStore>(&update, "unmade"));
        auto owned = std::make_unique<Stores::Measures>(&update);
        // Taken before the move, which leaves owned empty. The update service owns the store from
        // then on.
        measures = owned.get();
        update.addStore(std::move(owned));
        // Makes the grid's layer now, because a measure on a store without a layer is refused. The
        // "unmade" store is left alone so that a test can provoke that refusal.
        update.findOrUpdateSync("grid", 1, {0, 0});
    }

    // Sends one request and runs one frame, within which the answer has to arrive. Comparing the
    // count with the one taken before the send catches a missing or a doubled answer.
    AddMeasureResponse add(const MeasureDefinition& definition, int requesterValue) {
        const std::size_t before = reader.measureAnswers().size();
        Manager::instance().send(makeAddMeasureRequest(reader, update.getId(), definition, requesterValue));
        update.process(8.0f);
        reader.handleMessages();
        const auto answers = reader.measureAnswers();
        EXPECT_EQ(answers.size(), before + 1);
        return answers.back();
    }

    // Asks for a row of a measure and runs frames until the answer is there.
    float fetchMeasure(glm::ivec2 position, int row = 0) {
        const std::size_t before = reader.answerCount();
        Manager::instance().send(makeFetchRequest(reader, fetch.getId(), {"measures", 1, position}, row, 0));
        deliver();
        const auto answers = reader.answers();
        EXPECT_EQ(answers.size(), before + 1);
        // The values expected in these tests are all positive, so -1 cannot pass for one of them
        // when the answer or its data is missing.
        if (answers.size() != before + 1 || !answers.back().array)
            return -1.0f;
        return reinterpret_cast<const Cell*>(answers.back().array->getClamped({0, 0}))->at(0);
    }

    // Hands the requests on first, then runs frames, then collects the answers in the same order:
    // the fetch service before the reader, which would otherwise find nothing.
    void deliver() {
        fetch.handleMessages();
        // The first frame runs even with nothing pending, since the update service may not have
        // handled the request yet. The limit of 100 ends the loop if a fetch never completes, and
        // glFinish() waits for the GPU work of each frame.
        for (int frame = 0; frame < 100 && (update.pendingFetchCount() > 0 || frame == 0); ++frame) {
            update.process(8.0f);
            glFinish();
        }
        fetch.handleMessages();
        reader.handleMessages();
    }
};

// By default row 0 alone is measured, in channel 0. An attributeOffset of 1 moves to channel 1,
// which holds x in the source grid.
MeasureDefinition measure(const char* kind, const char* source, int firstRow = 0, int rowCount = 1,
                          int attributeOffset = 0) {
    MeasureDefinition definition;
    definition.kind = kind;
    definition.sourceStore = source;
    definition.firstRow = firstRow;
    definition.rowCount = rowCount;
    definition.attributeOffset = attributeOffset;
    definition.resolution = 1;
    return definition;
}

TEST_F(MeasuresTest, RequestsAreAnsweredWithDensePositionsOrFailed) {
    struct Case {
        const char* label;
        MeasureDefinition definition;
        int failed;
        glm::ivec2 position;
    };
    // The order matters, because accepted definitions take positions 0, 1 and 2 along x while the
    // refused ones between them take none. A refusal also answers (0, 0), the position of the
    // first measure, so failed has to be checked to tell them apart.
    const Case cases[] = {
        {"the first measure", measure("sum", "grid"), 0, {0, 0}},
        {"the second", measure("max", "grid", 0, 1, 1), 0, {1, 0}},
        {"an unknown kind", measure("mean", "grid"), 1, {0, 0}},
        {"kinds are exact", measure("Sum", "grid"), 1, {0, 0}},
        {"a store with no layer yet", measure("sum", "unmade"), 1, {0, 0}},
        {"no such store", measure("sum", "nowhere"), 1, {0, 0}},
        {"rows past the layer", measure("sum", "grid", 2, 2), 1, {0, 0}},
        {"a negative first row", measure("sum", "grid", -1, 1), 1, {0, 0}},
        {"no rows", measure("sum", "grid", 0, 0), 1, {0, 0}},
        {"five rows", measure("sum", "grid", 0, 5), 1, {0, 0}},
        {"a channel past the fourth", measure("sum", "grid", 0, 1, 4), 1, {0, 0}},
        {"the next index is still free", measure("sum", "grid", 0, 3), 0, {2, 0}},
    };
    int requesterValue = 100;
    for (const Case& c : cases) {
        const AddMeasureResponse answer = add(c.definition, ++requesterValue);
        EXPECT_EQ(answer.failed, c.failed) << c.label;
        EXPECT_EQ(answer.measure, c.position) << c.label;
        EXPECT_EQ(answer.requesterValue, requesterValue) << c.label;
    }
    EXPECT_TRUE(LayerTestSupport::reported("could not create operation"));
    EXPECT_EQ(measures->measureCount(), 3u);

    // The layer has one row for each row measured and is a single cell in size.
    const auto threeRows = update.findLayer("measures", 1, {2, 0}).layer;
    ASSERT_TRUE(threeRows);
    EXPECT_EQ(threeRows->rowCount(), 3u);
    EXPECT_EQ(threeRows->size, glm::ivec2(1, 1));
    EXPECT_FALSE(threeRows->doubleBuffered);
}

TEST_F(MeasuresTest, MeasuresAreReadThroughTheFetchService) {
    add(measure("sum", "grid"), 1);
    add(measure("max", "grid", 0, 1, 1), 2);
    add(measure("sum", "grid", 0, 3), 3);
    EXPECT_FLOAT_EQ(fetchMeasure({0, 0}), cellCount);
    // The largest x in a grid 48 cells wide is 47.
    EXPECT_FLOAT_EQ(fetchMeasure({1, 0}), float(gridSize.x - 1));
    for (int row = 0; row < 3; ++row)
        EXPECT_FLOAT_EQ(fetchMeasure({2, 0}, row), cellCount * float(row + 1)) << row;

    // The end of a subset is exclusive: x runs over 2, 3 and 4 and y over 0 to 9, giving 9 x 10 =
    // 90. With the end included it would be 14 x 11 = 154.
    MeasureDefinition subset = measure("sum", "grid", 0, 1, 1);
    subset.usingSubset = true;
    subset.subsetStart = {2, 0};
    subset.subsetEnd = {5, 10};
    add(subset, 4);
    EXPECT_FLOAT_EQ(fetchMeasure({3, 0}), float((2 + 3 + 4) * 10));
}

TEST_F(MeasuresTest, AnEntryPastTheMeasuresGivesNoLayer) {
    add(measure("sum", "grid"), 1);
    add(measure("sum", "grid"), 2);
    // The two measures sit at x = 0 and x = 1, so 5 lies past the last one.
    EXPECT_FALSE(update.getLayer("measures", 1, {5, 0}, false).layer);
    EXPECT_TRUE(LayerTestSupport::reported("invalid offset"));
}

TEST_F(MeasuresTest, TwoReadsInOneFrameReduceOnce) {
    add(measure("sum", "grid", 0, 2), 1);
    // Brings the measure up to date first, so that the count taken next does not include its first
    // reduction.
    fetchMeasure({0, 0});
    const int before = measures->findEntry(1, {0, 0})->updateCount;

    // The world marks the store stale once a frame; two readers then ask.
    update.invalidateStore("measures", 1);
    Reader other{"other"};
    // Both requests are sent before any frame runs and ask for different rows of the same entry.
    // One reduction fills both rows, so the count may rise by one only.
    Manager::instance().send(makeFetchRequest(reader, fetch.getId(), {"measures", 1, {0, 0}}, 0, 0));
    Manager::instance().send(makeFetchRequest(other, fetch.getId(), {"measures", 1, {0, 0}}, 1, 0));
    deliver();
    other.handleMessages();
    EXPECT_EQ(measures->findEntry(1, {0, 0})->updateCount, before + 1);
    ASSERT_EQ(other.answerCount(), 1u);
}

} // namespace
