// Display layers: chunks made and released with the visible nodes, the hide
// rules, the render orders and drawing.
#include "Display/Layers/Layer.h"
#include "Graphics/Lighting.h"
#include "Display/Layers/LayerSupport.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace LayerSupport;
using Display::Layers::ChunkNode;
using Display::Layers::ChunkRenderOrder;
using Display::Layers::ChunkSet;
using Display::Layers::Layer;

// A layer with two resolutions: 64-unit chunks one vertex per 4 units and
// 128-unit chunks one per 8, both 17 x 17 grids, so 64 is the finest extent.
class DisplayLayer : public GLTest {
protected:
    // Both grids come out at 17 because 64 / 4 and 128 / 8 are 16 steps, plus one edge vertex. The
    // fine chunks stop being drawn beyond 500 and the coarse ones have no limit.
    void SetUp() override {
        GLTest::SetUp();
        auto fine = std::make_unique<DiaryPool>(glm::ivec2(17), diary);
        auto coarse = std::make_unique<DiaryPool>(glm::ivec2(17), diary);
        // Plain pointers are taken before the pools move into the layer, which owns them from then
        // on; the tests use them to look at the used and free meshes.
        finePool = fine.get();
        coarsePool = coarse.get();
        layer = std::make_unique<Layer>("test", glm::ivec2(64), &provider);
        layer->addMeshPool(std::move(fine));
        layer->addMeshPool(std::move(coarse));
        layer->setResolutions({resolution(0, 4, 64, finePool, 500.0f), resolution(1, 8, 128, coarsePool)});
    }

    void update(const ChunkSet& nodes) { layer->updateChunks(nodes, {}, {}); }

    // The diary is cleared first, so the result holds the calls of this one draw and nothing from
    // earlier ones.
    std::vector<std::string> drawn() {
        diary.calls.clear();
        layer->draw(lighting);
        return diary.calls;
    }

    std::vector<glm::ivec2> drawListPositions() const {
        std::vector<glm::ivec2> positions;
        for (const auto& item : layer->drawList)
            positions.push_back(item.position);
        return positions;
    }

    // The diary and the provider are declared before the layer, so they are destroyed after it;
    // the layer's meshes hold references to the diary.
    Diary diary;
    EmptyProvider provider;
    DiaryPool* finePool = nullptr;
    DiaryPool* coarsePool = nullptr;
    std::unique_ptr<Layer> layer;
    Graphics::Lighting lighting;
};

struct NodeSetCase {
    std::string name;
    bool useTransitionOpacity;
    ChunkSet nodes;
    // Drawn chunks, by position, in draw order.
    std::vector<std::string> draws;
    // Also the expected number of chunks and of meshes in use: a chunk that is listed but not
    // drawn still keeps its mesh.
    std::size_t drawListSize;
};

// The cases share one layer, so each ends with an empty update that hands its meshes back before
// the next one counts them.
TEST_F(DisplayLayer, NodeSetsGiveTheirChunksAndTheHideRules) {
    // The parent is nearer than its children, 10 against 20 and 30, so where it stays visible it
    // is the first of the two "draw 0,0" entries.
    const ChunkNode parent = node({0, 0}, 128, 10.0f, true);
    const ChunkSet split{parent, node({0, 0}, 64, 20.0f), node({64, 0}, 64, 30.0f)};
    const std::vector<NodeSetCase> cases{
        {"an empty set", false, {}, {}, 0},
        {"a size without a resolution gets no chunk", false, {node({0, 0}, 32, 1.0f)}, {}, 0},
        {"nearest first", false, {node({0, 0}, 64, 9.0f), node({64, 0}, 64, 3.0f)},
         {"begin", "draw 64,0", "draw 0,0", "end"}, 2},
        {"a split parent is hidden under its children", false, split, {"begin", "draw 0,0", "draw 64,0", "end"}, 3},
        {"with transition opacity the split parent stays", true, split,
         {"begin", "draw 0,0", "draw 0,0", "draw 64,0", "end"}, 3},
        {"a split node at the finest extent stays", false, {node({0, 0}, 64, 5.0f, true)},
         {"begin", "draw 0,0", "end"}, 1},
        {"a chunk beyond t0 stays listed, undrawn", false, {node({0, 0}, 64, 600.0f), node({64, 0}, 64, 10.0f)},
         {"begin", "draw 64,0", "end"}, 2},
    };
    for (const auto& c : cases) {
        layer->setUseTransitionOpacity(c.useTransitionOpacity);
        update(c.nodes);
        EXPECT_EQ(layer->drawList.size(), c.drawListSize) << c.name;
        EXPECT_EQ(layer->chunks.size(), c.drawListSize) << c.name;
        EXPECT_EQ(drawn(), c.draws) << c.name;
        EXPECT_EQ(finePool->usedMeshes.size() + coarsePool->usedMeshes.size(), c.drawListSize)
            << c.name << ": every other mesh is back in its pool";
        update({});
    }
    EXPECT_TRUE(finePool->usedMeshes.empty());
    // Two cases use the 128-unit parent, one after the other; a single free mesh at the end means
    // the second took the mesh the first gave back.
    EXPECT_EQ(coarsePool->freeMeshes.size(), 1u);
}

TEST_F(DisplayLayer, MeshesMatchTheirPoolsAndCarryTheResolution) {
    update({node({64, 128}, 64, 1.0f), node({0, 0}, 128, 2.0f)});
    for (const auto& [key, chunk] : layer->chunks) {
        EXPECT_EQ(chunk->gridSize, glm::ivec2(17));
        // A node's position is two-dimensional: its y becomes the mesh's z, and the height stays
        // 0.
        EXPECT_EQ(chunk->mesh->chunkPosition, glm::ivec3(key.position.x, 0, key.position.y));
        EXPECT_TRUE(chunk->mesh->isKept());
    }
    // These keys have distance 0 while the chunks were made with 1 and 2, so a chunk is found
    // without regard to its distance. The depth offset equals the resolution's index, which shows
    // which of the two each chunk got.
    EXPECT_EQ(layer->chunks.at(node({64, 128}, 64, 0.0f))->depthOffset, 0);
    EXPECT_EQ(layer->chunks.at(node({0, 0}, 128, 0.0f))->depthOffset, 1);
    EXPECT_EQ(layer->finestExtent, glm::ivec2(64));
    // Without the edge vertex, 64 units at one vertex per 4 give 16 instead of 17. A negative
    // scale multiplies instead of dividing: 4 units at -32 give 128 vertices.
    layer->edgeVertices = 0;
    EXPECT_EQ(layer->meshGridSize(glm::ivec2(64), 4), glm::ivec2(16));
    EXPECT_EQ(layer->meshGridSize(glm::ivec2(4), -32), glm::ivec2(128));
}

TEST_F(DisplayLayer, HidingReleasesAndShowingRebuildsFromThePools) {
    const ChunkSet nodes{node({0, 0}, 64, 1.0f), node({64, 0}, 64, 2.0f)};
    update(nodes);
    // Kept to compare by identity later: the same mesh must be in use again after the layer has
    // been hidden and shown.
    const auto first = layer->chunks.begin()->second->mesh;
    layer->setVisible(false);
    EXPECT_TRUE(layer->chunks.empty());
    EXPECT_TRUE(layer->drawList.empty());
    EXPECT_EQ(finePool->freeMeshes.size(), 2u);
    EXPECT_TRUE(drawn().empty()) << "a hidden layer draws nothing";
    layer->setVisible(true);
    update(nodes);
    EXPECT_EQ(layer->chunks.size(), 2u);
    EXPECT_TRUE(finePool->freeMeshes.empty());
    // Two meshes were free before the update; now two are in use and none is free, so both came
    // from the pool.
    EXPECT_EQ(finePool->usedMeshes.size(), 2u) << "no new meshes";
    EXPECT_TRUE(std::count(finePool->usedMeshes.begin(), finePool->usedMeshes.end(), first));
}

TEST_F(DisplayLayer, NoReadyMeshMeansNoBeginOrEnd) {
    // Set before the update, because a mesh takes the flag from its pool when it is created.
    finePool->needsData = true;
    update({node({0, 0}, 64, 1.0f)});
    EXPECT_TRUE(drawn().empty());
    EXPECT_FALSE(layer->allChunksReady());
    // The field is written directly because setVisible(false) would release the chunks. This way
    // the waiting chunk is still there, and the layer counts as ready only because it is hidden.
    layer->visible = false;
    EXPECT_TRUE(layer->allChunksReady()) << "a hidden layer is ready";
    layer->visible = true;
    layer->setVisibilityController(std::make_unique<Display::Layers::VisibilityController>([] { return false; }));
    EXPECT_TRUE(layer->allChunksReady()) << "a layer its controller turns off is ready";
}

// Distances and sizes disagree on purpose: the coarse chunk is nearest at 5 and the fine ones are
// at 30 and 10. Order 0 therefore gives 5, 10, 30 and order 1 the reverse, while orders 2 and 3 go
// by size, coarse first and fine first. Order 4 is no known order: it must be reported, and its
// fine chunks come out as 30 before 10.
TEST_F(DisplayLayer, RenderOrdersSortTheDrawList) {
    const ChunkSet nodes{node({0, 0}, 128, 5.0f), node({0, 0}, 64, 30.0f), node({64, 0}, 64, 10.0f)};
    const struct {
        int order;
        std::vector<glm::ivec2> positions;
        std::vector<int> sizes;
    } cases[] = {
        {0, {{0, 0}, {64, 0}, {0, 0}}, {128, 64, 64}},
        {1, {{0, 0}, {64, 0}, {0, 0}}, {64, 64, 128}},
        {2, {}, {128, 64, 64}},
        {3, {}, {64, 64, 128}},
        {4, {{0, 0}, {0, 0}, {64, 0}}, {128, 64, 64}},
    };
    for (const auto& c : cases) {
        layer->renderOrder = ChunkRenderOrder(c.order);
        update(nodes);
        std::vector<int> sizes;
        for (const auto& item : layer->drawList)
            sizes.push_back(item.size.x);
        EXPECT_EQ(sizes, c.sizes) << "order " << c.order;
        // Orders 2 and 3 leave the positions empty, as only their sequence of sizes is checked,
        // not which of the two equal-sized chunks comes first.
        if (!c.positions.empty()) {
            EXPECT_EQ(drawListPositions(), c.positions) << "order " << c.order;
        }
    }
    // The report is looked for after the loop, and only its beginning is compared, so the rest of
    // the text may vary.
    const auto texts = Util::reportedAssertTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.rfind("Unknown chunk render order ", 0) == 0; }));
}

TEST_F(DisplayLayer, FarthestFirstAsksForSortedIndicesBeforeEachChunk) {
    layer->renderOrder = ChunkRenderOrder::FarthestFirst;
    update({node({0, 0}, 64, 1.0f), node({64, 0}, 64, 2.0f)});
    drawn();
    // One list for each of the two chunks drawn. Each has 17 * 17 = 289 entries, so the indices
    // run from 0 to 288.
    ASSERT_EQ(diary.indices.size(), 2u);
    EXPECT_EQ(diary.indices[0].size(), 17u * 17u);
    std::vector<std::uint16_t> sorted = diary.indices[0];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.front(), 0);
    EXPECT_EQ(sorted.back(), 17 * 17 - 1) << "a permutation of the grid";
}

TEST_F(DisplayLayer, IndicesForAReleasedChunkChangeNothing) {
    update({node({0, 0}, 64, 1.0f)});
    layer->setChunkIndices(node({0, 0}, 64, 0.0f), {1, 0});
    // No chunk exists at 64,0, so this call must find nothing and reach no mesh; the diary keeps
    // just the list from the call before.
    layer->setChunkIndices(node({64, 0}, 64, 0.0f), {0, 1});
    ASSERT_EQ(diary.indices.size(), 1u);
    EXPECT_EQ(diary.indices[0], (std::vector<std::uint16_t>{1, 0}));
}

TEST_F(DisplayLayer, TransitionsReachTheMeshes) {
    auto set = resolution(0, 4, 64, finePool, 300.0f);
    set.useTransition = true;
    set.transition = {300.0f, 20.0f, 5.0f, 6.0f};
    layer->setResolutions({set});
    update({node({0, 0}, 64, 1.0f)});
    // The test holds on to this one mesh, so the later checks show changes reaching a chunk that
    // already exists, with no further update of the nodes.
    const auto mesh = layer->chunks.begin()->second->mesh;
    EXPECT_EQ(mesh->transition, (std::array<float, 4>{300.0f, 20.0f, 5.0f, 6.0f}));
    EXPECT_FALSE(mesh->transitionEnabled) << "the layer's transition opacity is off";
    // The resolution already asks for transitions; the mesh turns them on only once the layer's
    // own switch is on too.
    layer->setUseTransitionOpacity(true);
    EXPECT_TRUE(mesh->transitionEnabled);
    set.transition = {100.0f, 1.0f, 2.0f, 3.0f};
    set.useTransition = false;
    layer->setResolutions({set});
    EXPECT_EQ(mesh->transition[0], 100.0f) << "existing chunks take new transitions whatever the flag";
}

TEST_F(DisplayLayer, ChunksAtListsFinestFirst) {
    update({node({64, 0}, 64, 1.0f), node({0, 0}, 128, 2.0f)});
    // The point lies in both chunks: 100.5 is between 64 and 128 for the fine one and between 0
    // and 128 for the coarse one. At 300 it is past both, and the list is empty.
    const auto found = layer->chunksAt({100.5f, 3.9f});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->key.size.x, 64);
    EXPECT_EQ(found[1]->key.size.x, 128);
    EXPECT_TRUE(layer->chunksAt({300.0f, 0.0f}).empty());
}

// A layer describes itself as a group named after it, holding its visible
// flag as a true/false entry, as it is when asked.
TEST_F(DisplayLayer, DescribesItselfWithItsNameAndVisibleFlag) {
    for (const bool visible : {true, false}) {
        layer->setVisible(visible);
        const Util::DebugInfo info = layer->debugInfo();
        EXPECT_EQ(info.kind, Util::DebugInfo::groupKind);
        EXPECT_EQ(info.name, "test");
        // Stops the test here if the count is wrong, since the next line reads the first child.
        ASSERT_EQ(info.children.size(), 1u);
        const Util::DebugInfo& flag = info.children[0];
        EXPECT_EQ(flag.name, "Visible");
        EXPECT_EQ(flag.kind, Util::DebugInfo::boolKind);
        EXPECT_EQ(flag.boolValue, visible);
        EXPECT_EQ(flag.intValue, visible ? 1 : 0);
        EXPECT_EQ(flag.text, visible ? "true" : "false");
    }
}

} // namespace
