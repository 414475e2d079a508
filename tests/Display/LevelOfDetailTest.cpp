// The display's chunk level of detail with a real kit camera over a height
// cache fed directly: which chunks a pass chooses, and its switch distances.
#include "DisplaySupport.h"

#include "Display/HeightCache.h"
#include "Display/LevelOfDetail.h"
#include "Util/PerformanceSettings.h"
#include "Util/Scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace DisplaySupport;
using Display::Layers::ChunkNode;

// 512 x 512 cells of 8 world units: a map of 4096 units, four roots.
class LevelOfDetailTest : public ::testing::Test {
protected:
    static constexpr glm::ivec2 cells{512, 512};
    static constexpr int scale = 8;

    LevelOfDetailTest()
        : cache(fetch.getId(), fetch.getId(), cells, scale, false),
          levels({128, 128}, cells, scale, cache, settings) {
        settings.grassBoundary.start = 100.0f;
        settings.biomeTreeBillboardBoundary.start = 400.0f;
        cache.setPendingHeights(flatHeights(cells, 10.0f));
        cache.setPendingOffsets(noOffsets(cells));
        cache.processPending();
    }

    void pass(glm::vec3 eye, glm::vec3 target, glm::ivec3 origin = glm::ivec3(0)) {
        camera.place(eye, target, origin);
        levels.updateLevelOfDetail(camera.persp, origin);
    }

    int countOfSize(int width) const {
        int count = 0;
        for (const ChunkNode& node : levels.visibleChunks)
            count += node.size.x == width;
        return count;
    }

    RecordingFetch fetch;
    Display::HeightCache cache;
    Util::PerformanceSettings settings;
    Display::LevelOfDetail levels;
    TestCamera camera;
};

TEST_F(LevelOfDetailTest, CameraFarAboveChoosesOnlyTheRootsAndSplitsNone) {
    pass({2048, 100000, 2048}, {2048, 0, 2048});
    ASSERT_EQ(levels.visibleChunks.size(), 4u);
    for (const ChunkNode& node : levels.visibleChunks) {
        EXPECT_EQ(node.size, glm::ivec2(2048));
        EXPECT_FALSE(node.split);
        EXPECT_GT(node.distance, 3072.0f);
    }
    EXPECT_FALSE(levels.fineChunksVisible);
}

TEST_F(LevelOfDetailTest, MaxUnsplitCodeOneTakesEveryNodeDownToCodeOne) {
    levels.maxUnsplitCode = 1;
    pass({2048, 100000, 2048}, {2048, 0, 2048});
    EXPECT_EQ(levels.visibleChunks.size(), std::size_t(4 + 16 + 64 + 256 + 1024));
    for (const ChunkNode& node : levels.visibleChunks) {
        EXPECT_GE(node.size.x, 128) << "nothing finer than code 1";
        EXPECT_EQ(node.split, node.size.x > 128) << node.size.x;
    }
    EXPECT_EQ(countOfSize(128), 1024);
    EXPECT_TRUE(levels.fineChunksVisible);
}

TEST_F(LevelOfDetailTest, NearTheGroundTheFinestChunksNeverSplit) {
    pass({1000, 30, 1000}, {1200, 10, 1200});
    EXPECT_GT(countOfSize(4), 0) << "chunks of code -32 near the eye";
    for (const ChunkNode& node : levels.visibleChunks) {
        EXPECT_GE(node.size.x, 4);
        if (node.size.x == 4) {
            EXPECT_FALSE(node.split);
        }
    }
    EXPECT_TRUE(levels.fineChunksVisible);
    bool anyPartial = false;
    for (const ChunkNode& node : levels.visibleChunks)
        anyPartial = anyPartial || node.partial;
    EXPECT_TRUE(anyPartial) << "a chunk whose children in view were not all taken";
}

TEST_F(LevelOfDetailTest, CameraLookingAwayFromTheMapChoosesNothing) {
    pass({-5000, 100, 2048}, {-10000, 100, 2048});
    EXPECT_TRUE(levels.visibleChunks.empty());
    EXPECT_FALSE(assertReported("parent chunk not present"));
}

TEST_F(LevelOfDetailTest, SamePassTwiceAndFromAnotherRenderOriginChoosesTheSameChunks) {
    const auto describe = [](const Display::Layers::ChunkSet& chunks) {
        std::vector<std::tuple<int, int, int, bool, bool>> nodes;
        for (const ChunkNode& node : chunks)
            nodes.emplace_back(node.position.x, node.position.y, node.size.x, node.split, node.partial);
        return nodes;
    };
    pass({1000, 60, 1000}, {1400, 10, 1300});
    const auto first = describe(levels.visibleChunks);
    pass({1000, 60, 1000}, {1400, 10, 1300});
    EXPECT_EQ(describe(levels.visibleChunks), first);
    pass({1000, 60, 1000}, {1400, 10, 1300}, {1000, 60, 1000});
    EXPECT_EQ(describe(levels.visibleChunks), first) << "boxes are built relative to the render origin";
    EXPECT_GT(first.size(), 10u);
}

TEST_F(LevelOfDetailTest, SwitchDistancesFollowTheSettings) {
    constexpr float lowest = std::numeric_limits<float>::lowest();
    constexpr float highest = std::numeric_limits<float>::max();
    const struct {
        float grass, tree;
        std::vector<float> expected; // codes -32, -16, -8, -4, -2, 1, 2, 4, 8, 16, 32, 64
    } cases[] = {
        {100.0f, 2000.0f, {lowest, 104, 104, 104, 104, 104, 2032, 2032, 2032, 3072, highest, highest}},
        {100.0f, 100.0f, {lowest, 104, 104, 104, 104, 104, 132, 768, 1536, 3072, highest, highest}},
    };
    const int codes[] = {-32, -16, -8, -4, -2, 1, 2, 4, 8, 16, 32, 64};
    for (const auto& c : cases) {
        settings.grassBoundary.start = c.grass;
        settings.biomeTreeBillboardBoundary.start = c.tree;
        levels.rebuildLevelOfDetailTable();
        ASSERT_EQ(levels.levelOfDetailDistances.size(), 12u);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(levels.levelOfDetailDistance(codes[i]), c.expected[i]) << codes[i];
            EXPECT_EQ(levels.levelOfDetailDistances.at(Util::Scale::multiply({128, 128}, codes[i])), c.expected[i]);
        }
    }
    EXPECT_EQ(levels.levelOfDetailDistance(3), 0.0f);
    EXPECT_TRUE(assertReported("resolution lod not supported"));
}

} // namespace
