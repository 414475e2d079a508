// The display's chunk level of detail with a real kit camera over a height
// cache fed directly: which chunks a pass chooses, and its switch distances.
#include "DisplaySupport.h"

#include "Display/HeightCache.h"
#include "Display/Layers/Layer.h"
#include "Display/Layers/LayerSupport.h"
#include "Support/GLTest.h"
#include "Display/LevelOfDetail.h"
#include "Util/PerformanceSettings.h"
#include "Util/Scale.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace DisplaySupport;
using Display::Layers::ChunkNode;
using Display::Layers::ChunkSet;

struct Chosen {
    ChunkSet chunks;
    bool fine = false;
};

// Every rule of the pass written out as plainly as it reads: an ordered work
// set, one node at a time. The pass itself is built for speed; this is what
// it must agree with.
Chosen plainPass(glm::ivec2 chunkSize, glm::ivec2 extent, int worldScale, Display::HeightCache& heights,
                 Display::Layers::DistanceTable table, int maxUnsplitCode, const Kit::Camera& camera,
                 glm::ivec3 origin) {
    Chosen chosen;
    const Kit::Frustum frustum = camera.getFrustum();
    const glm::vec3 eye = camera.getEyePoint();
    std::set<ChunkNode> work;
    const glm::ivec2 root = Util::Scale::multiply(chunkSize, 16);
    for (int x = 0; x < extent.x; x += root.x)
        for (int y = 0; y < extent.y; y += root.y) {
            ChunkNode node;
            node.position = {x, y};
            node.size = root;
            work.insert(node);
        }
    while (!work.empty()) {
        ChunkNode node = *work.begin();
        work.erase(work.begin());
        const int code = Util::Scale::ratio(node.size.x, chunkSize.x);
        const glm::vec2 low = glm::vec2(node.position) - glm::vec2(origin.x, origin.z);
        const glm::vec2 high = low + glm::vec2(node.size);
        Kit::AxisAlignedBox box;
        if (code >= -4) {
            // A block larger than the map has no whole block in it: the
            // largest that fits is taken, over all of the chunk on the map.
            int fits = 1;
            for (const int size : Display::HeightCache::blockSizes)
                if (size <= std::min(extent.x, extent.y) / worldScale)
                    fits = std::max(fits, size);
            const int block = std::max(1, Util::Scale::convert(chunkSize, code, 16).x);
            glm::vec2 range = heights.chunkMinMax(std::min(block, fits), node.position);
            if (block > fits)
                for (int x = node.position.x; x < std::min(node.position.x + node.size.x, extent.x); x += fits * worldScale)
                    for (int y = node.position.y; y < std::min(node.position.y + node.size.y, extent.y);
                         y += fits * worldScale) {
                        const glm::vec2 other = heights.chunkMinMax(fits, {x, y});
                        range = {std::min(range.x, other.x), std::max(range.y, other.y)};
                    }
            const float pad = 0.4f * float(worldScale);
            box = {{low.x - pad, range.x - 4.0f - float(origin.y), low.y - pad},
                   {high.x + pad, range.y + 4.0f - float(origin.y), high.y + pad}};
        } else {
            const int k = int((1.0f / float(-code)) * float(chunkSize.x));
            float lo = INFINITY, hi = -INFINITY;
            for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(k, 0), glm::ivec2(0, k), glm::ivec2(k, k)}) {
                lo = std::min(lo, heights.height(glm::vec2(node.position + corner), 0));
                hi = std::max(hi, heights.height(glm::vec2(node.position + corner), 2));
            }
            box = {{low.x, lo - float(origin.y), low.y}, {high.x, hi - float(origin.y), high.y}};
        }
        if (!frustum.intersects(box))
            continue;
        const float d = glm::length(eye - glm::clamp(eye, box.min, box.max));
        const float t = table[node.size];
        const float tp = table[node.size * 2];
        if (t > d || code > maxUnsplitCode) {
            const glm::ivec2 h = node.size / 2;
            node.children.clear();
            for (const glm::ivec2 offset : {glm::ivec2(0, 0), glm::ivec2(h.x, 0), glm::ivec2(0, h.y), h}) {
                ChunkNode child;
                child.position = node.position + offset;
                child.size = h;
                child.parentPosition = node.position;
                node.children.push_back(child);
                // Past the map's far edges there is nothing to choose.
                if (child.position.x < extent.x && child.position.y < extent.y)
                    work.insert(child);
            }
            node.split = true;
        }
        if (tp > d || code >= maxUnsplitCode) {
            node.distance = d;
            chosen.fine = chosen.fine || code <= 1;
            chosen.chunks.insert(node);
        } else if (code != 16) {
            ChunkNode parent;
            parent.size = node.size * 2;
            parent.position = Util::Scale::alignDown(node.position, parent.size);
            const auto found = chosen.chunks.find(parent);
            if (found != chosen.chunks.end())
                found->partial = true;
        }
    }
    return chosen;
}

// Every field of every node, children included, with distances to the bit
// unless they are left out.
std::string describe(const ChunkSet& chunks, bool distances = true) {
    std::ostringstream text;
    const auto node = [&text, distances](const ChunkNode& n) {
        text << n.position.x << ',' << n.position.y << ' ' << n.size.x << 'x' << n.size.y << " d" << std::hexfloat
             << (distances ? n.distance : 0.0f) << std::defaultfloat << " s" << n.split << " p" << n.partial << " k" << n.keepChildren
             << " from " << n.parentPosition.x << ',' << n.parentPosition.y;
    };
    for (const ChunkNode& n : chunks) {
        node(n);
        text << " [";
        for (const ChunkNode& child : n.children) {
            node(child);
            text << " c" << child.children.size() << "; ";
        }
        text << "]\n";
    }
    return text.str();
}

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

// The world holds while close-up chunks are on screen. Trees drawn further
// than the view distance puts them (a software renderer's first start) bring
// code-1 chunks out with them; the hold keeps to the view distance's reach.
TEST_F(LevelOfDetailTest, CloseUpChunksKeepToTheViewDistanceWhereTreesReachFurther) {
    struct Case {
        const char* name;
        float treeReach; // 0: where the view distance puts the trees
        float eyeHeight;
        bool fine;
        bool closeUp;
    };
    const Case cases[] = {
        {"trees at the view distance, high", 0.0f, 600.0f, false, false},
        {"trees at the view distance, low", 0.0f, 150.0f, true, true},
        {"trees out to 768, high", 768.0f, 600.0f, true, false},
        {"trees out to 768, low", 768.0f, 150.0f, true, true},
    };
    for (const Case& c : cases) {
        settings = {};
        settings.singleConfig = 0.25f;
        settings.recompute();
        if (c.treeReach > 0.0f) {
            settings.advancedConfig = true;
            auto& trees = settings.biomeTreeBillboardBoundary;
            trees.centre = c.treeReach - trees.length / 2.0f;
            settings.recompute();
        }
        pass({2048, 10.0f + c.eyeHeight, 2048}, {2048.5f, 10, 2048});
        EXPECT_EQ(levels.fineChunksVisible, c.fine) << c.name;
        EXPECT_EQ(levels.closeUpChunksVisible, c.closeUp) << c.name;
    }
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
    pass({1000, 60, 1000}, {1400, 10, 1300});
    const auto first = describe(levels.visibleChunks);
    pass({1000, 60, 1000}, {1400, 10, 1300});
    EXPECT_EQ(describe(levels.visibleChunks), first);
    EXPECT_GT(levels.visibleChunks.size(), 10u);
    // Distances from another origin may differ in the last bit.
    const auto withoutDistances = describe(levels.visibleChunks, false);
    pass({1000, 60, 1000}, {1400, 10, 1300}, {1000, 60, 1000});
    EXPECT_EQ(describe(levels.visibleChunks, false), withoutDistances) << "boxes are built relative to the render origin";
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


// A pass with nothing it reads changed keeps the last chunks without walking
// the tree; a change of any one input walks it again, and the chunks are
// those a pass object that never saw the earlier views chooses. Each change
// moves the chunks, so a pass that missed it would keep the wrong ones.
TEST_F(LevelOfDetailTest, AChangedInputWalksTheTreeAgainAsAFreshPassWouldAndNothingChangedWalksNone) {
    struct View {
        glm::vec3 eye{1000, 300, 1000};
        glm::vec3 target{1800, 10, 1700};
        glm::ivec3 origin{0};
        float aspect = 1.0f;
    };
    const struct Case {
        const char* name;
        std::function<void(View&, Util::PerformanceSettings&, Display::HeightCache&, int& maxUnsplitCode)> change;
    } cases[] = {
        {"camera moved", [](View& view, auto&, auto&, int&) { view.eye += glm::vec3(300, 0, 200); }},
        {"camera turned", [](View& view, auto&, auto&, int&) { view.target = {200, 10, 1900}; }},
        {"camera raised", [](View& view, auto&, auto&, int&) { view.eye.y = 1500; }},
        {"render origin moved with the eye", [](View& view, auto&, auto&, int&) {
             // The kit camera, placed relative to the origin, stays as it was;
             // only the origin says the view is over another place.
             view.origin = {512, 0, 512};
             view.eye += glm::vec3(512, 0, 512);
             view.target += glm::vec3(512, 0, 512);
         }},
        {"window reshaped", [](View& view, auto&, auto&, int&) { view.aspect = 3.0f; }},
        {"tree distance setting", [](View&, Util::PerformanceSettings& settings, auto&, int&) {
             settings.biomeTreeBillboardBoundary.start = 2500.0f;
         }},
        {"grass distance setting", [](View&, Util::PerformanceSettings& settings, auto&, int&) {
             settings.grassBoundary.start = 600.0f;
         }},
        {"largest unsplit code", [](View&, auto&, auto&, int& maxUnsplitCode) { maxUnsplitCode = 1; }},
        {"land raised by the height cache", [](View&, auto&, Display::HeightCache& heights, int&) {
             heights.setPendingHeights(heightsOf(cells, [](int x, int) {
                 const float land = x < 200 ? 10.0f : 900.0f;
                 return glm::vec2(land, land);
             }));
             heights.setPendingOffsets(noOffsets(cells));
             ASSERT_TRUE(heights.processPending());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFetch caseFetch;
        Display::HeightCache heights(caseFetch.getId(), caseFetch.getId(), cells, scale, false);
        heights.setPendingHeights(flatHeights(cells, 10.0f));
        heights.setPendingOffsets(noOffsets(cells));
        heights.processPending();
        Util::PerformanceSettings caseSettings;
        caseSettings.grassBoundary.start = 100.0f;
        caseSettings.biomeTreeBillboardBoundary.start = 400.0f;
        Display::LevelOfDetail kept({128, 128}, cells, scale, heights, caseSettings);
        View view;
        const auto passOver = [&view](Display::LevelOfDetail& levels) {
            TestCamera viewer;
            viewer.persp.setAspectRatio(view.aspect);
            viewer.place(view.eye, view.target, view.origin);
            levels.updateLevelOfDetail(viewer.persp, view.origin);
        };

        passOver(kept);
        const std::string before = describe(kept.visibleChunks);
        const bool fineBefore = kept.fineChunksVisible;
        const std::uint64_t walks = kept.passCount();
        for (int i = 0; i < 3; ++i)
            passOver(kept);
        EXPECT_EQ(kept.passCount(), walks) << "walked with nothing changed";
        EXPECT_EQ(describe(kept.visibleChunks), before);
        EXPECT_EQ(kept.fineChunksVisible, fineBefore);

        c.change(view, caseSettings, heights, kept.maxUnsplitCode);
        passOver(kept);
        EXPECT_EQ(kept.passCount(), walks + 1);
        Display::LevelOfDetail fresh({128, 128}, cells, scale, heights, caseSettings);
        fresh.maxUnsplitCode = kept.maxUnsplitCode;
        passOver(fresh);
        const std::string after = describe(fresh.visibleChunks);
        EXPECT_EQ(describe(kept.visibleChunks), after);
        EXPECT_EQ(kept.fineChunksVisible, fresh.fineChunksVisible);
        EXPECT_NE(describe(fresh.visibleChunks), before) << "the change should move the chunks";

        for (int i = 0; i < 2; ++i)
            passOver(kept);
        EXPECT_EQ(kept.passCount(), walks + 1) << "walked again with nothing changed after the change";
    }
}


// Random cameras, settings and lands, with one pass object reused throughout
// so that what a pass leaves behind for the next is tested too.
TEST(LevelOfDetailAgainstPlainRules, RandomCamerasSettingsAndLandsChooseTheSameChunks) {
    struct World {
        glm::ivec2 cells;
        int scale;
    };
    // The second map's extent is no multiple of a root: its roots reach past
    // the edge. The last two are smaller than a root: the first of them
    // smaller than the largest block too.
    for (const World world :
         {World{{512, 512}, 8}, World{{300, 200}, 4}, World{{64, 64}, 16}, World{{128, 128}, 16}}) {
        RecordingFetch fetch;
        Display::HeightCache cache(fetch.getId(), fetch.getId(), world.cells, world.scale, false);
        std::mt19937 random(17);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float phase = unit(random) * 6.0f;
        cache.setPendingHeights(heightsOf(world.cells, [&](int x, int y) {
            const float land = 40.0f + 30.0f * std::sin(float(x) * 0.05f + phase) * std::cos(float(y) * 0.03f);
            return glm::vec2(land, land + float((x * 7 + y * 3) % 5));
        }));
        cache.setPendingOffsets(noOffsets(world.cells));
        cache.processPending();
        Util::PerformanceSettings settings;
        Display::LevelOfDetail levels({128, 128}, world.cells, world.scale, cache, settings);
        const glm::vec2 extent(world.cells * world.scale);
        TestCamera camera;
        for (int pass = 0; pass < 120; ++pass) {
            settings.grassBoundary.start = 10.0f + 300.0f * unit(random);
            settings.biomeTreeBillboardBoundary.start = 50.0f + 2500.0f * unit(random);
            levels.maxUnsplitCode = pass % 7 == 3 ? 1 : (pass % 11 == 5 ? -4 : 64);
            const glm::vec3 eye(extent.x * (1.4f * unit(random) - 0.2f), 5.0f + 3000.0f * std::pow(unit(random), 3.0f),
                                extent.y * (1.4f * unit(random) - 0.2f));
            const glm::vec3 target(extent.x * unit(random), 40.0f * unit(random), extent.y * unit(random));
            const glm::ivec3 origin = pass % 3 == 0 ? glm::ivec3(eye) : glm::ivec3(0);
            camera.place(eye, target, origin);
            levels.updateLevelOfDetail(camera.persp, origin);
            const Chosen plain = plainPass({128, 128}, world.cells * world.scale, world.scale, cache,
                                           levels.levelOfDetailDistances, levels.maxUnsplitCode, camera.persp, origin);
            ASSERT_EQ(describe(levels.visibleChunks), describe(plain.chunks)) << "pass " << pass;
            ASSERT_EQ(levels.fineChunksVisible, plain.fine) << "pass " << pass;
        }
    }
}

// Maps smaller than a root chunk, as the quick-start sizes are: a pass asks
// the height cache for no block past the map or of a size the map holds
// none of, chooses nothing beyond the map, leaves no place of the map in
// view undrawn, and sees a peak that stands outside the map's first block.
// The chunks the layers build need a GL context for their meshes' textures.
class LevelOfDetailSmallWorlds : public GLTest {};

TEST_F(LevelOfDetailSmallWorlds, TheMapIsChosenWholeAndNoBlockPastItIsAskedFor) {
    struct Case {
        const char* name;
        glm::ivec2 cells;
        int scale;
        // Eye and target as shares of the map's extent; heights in world units.
        glm::vec3 eye, target;
        // The whole map lies in view, so every place of it must be drawn.
        bool whole;
    };
    const Case cases[] = {
        {"64 cells, far above", {64, 64}, 16, {0.5f, 100000.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, true},
        {"64 cells, above the middle", {64, 64}, 16, {0.5f, 1400.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, true},
        {"64 cells, near the ground", {64, 64}, 16, {0.3f, 30.0f, 0.3f}, {0.6f, 10.0f, 0.6f}, false},
        // Only the peak is in view, above the land of the first block.
        {"64 cells, level with the peak", {64, 64}, 16, {0.5f, 3000.0f, -2.0f}, {0.5f, 3000.0f, 0.0f}, false},
        {"64 cells of 8", {64, 64}, 8, {0.5f, 900.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, true},
        {"128 cells, above the middle", {128, 128}, 16, {0.5f, 2600.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, true},
        {"128 cells, near the ground", {128, 128}, 16, {0.1f, 40.0f, 0.1f}, {0.5f, 10.0f, 0.5f}, false},
        // Sides no multiple of a root's half: nodes at the far edges have
        // quadrants past the map.
        {"96 cells, above the middle", {96, 96}, 16, {0.5f, 1400.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, true},
        {"96 cells, low by the far side", {96, 96}, 16, {0.75f, 30.0f, 0.05f}, {0.9f, 10.0f, 0.4f}, false},
        {"96 cells, above a far corner", {96, 96}, 16, {0.95f, 200.0f, 0.05f}, {0.5f, 0.0f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::ivec2 extent = c.cells * c.scale;
        // Flat land with one tall peak well inside the map, away from its first corner.
        const glm::ivec2 peak = c.cells * 7 / 10;
        RecordingFetch fetch;
        Display::HeightCache cache(fetch.getId(), fetch.getId(), c.cells, c.scale, false);
        cache.setPendingHeights(heightsOf(c.cells, [peak](int x, int y) {
            const float land = std::abs(x - peak.x) <= 1 && std::abs(y - peak.y) <= 1 ? 2500.0f : 10.0f;
            return glm::vec2(land, land);
        }));
        cache.setPendingOffsets(noOffsets(c.cells));
        cache.processPending();
        Util::PerformanceSettings settings;
        settings.grassBoundary.start = 100.0f;
        settings.biomeTreeBillboardBoundary.start = 400.0f;
        Display::LevelOfDetail levels({128, 128}, c.cells, c.scale, cache, settings);
        const glm::vec3 span(extent.x, 1.0f, extent.y);
        TestCamera camera;
        camera.place(c.eye * span, c.target * span);

        const auto reportsBefore = Util::reportedAssertTexts();
        levels.updateLevelOfDetail(camera.persp, glm::ivec3(0));
        for (const std::string& text : Util::reportedAssertTexts())
            EXPECT_TRUE(reportsBefore.count(text) != 0 || text.rfind("invalid chunkAt", 0) != 0) << text;

        ASSERT_FALSE(levels.visibleChunks.empty());
        for (const ChunkNode& node : levels.visibleChunks)
            EXPECT_TRUE(node.position.x < extent.x && node.position.y < extent.y)
                << node.position.x << ',' << node.position.y << ' ' << node.size.x;

        // A place is drawn by an unsplit node over it, or by a split node
        // that the layers fill where it has no child.
        const auto drawn = [&levels](glm::ivec2 place) {
            for (const ChunkNode& node : levels.visibleChunks) {
                const bool over = glm::all(glm::greaterThanEqual(place, node.position)) &&
                                  glm::all(glm::lessThan(place, node.position + node.size));
                if (!over)
                    continue;
                if (!node.split)
                    return true;
                if (node.partial) {
                    ChunkNode child;
                    child.size = node.size / 2;
                    child.position = Util::Scale::alignDown(place, child.size);
                    if (levels.visibleChunks.count(child) == 0)
                        return true;
                }
            }
            return false;
        };
        if (c.whole)
            for (int x = 0; x < c.cells.x; ++x)
                for (int y = 0; y < c.cells.y; ++y) {
                    const glm::ivec2 place = glm::ivec2(x, y) * c.scale + c.scale / 2;
                    ASSERT_TRUE(drawn(place)) << "undrawn at " << place.x << ',' << place.y;
                }
        EXPECT_TRUE(drawn(peak * c.scale)) << "the peak";

        // A layer that fills the quadrants a split node has no child for, as
        // the land and water do: none of its chunks lies wholly past the map
        // (a node is marked partial only for a child it decided against, and
        // a child past the map is never decided).
        LayerSupport::Diary diary;
        LayerSupport::EmptyProvider provider;
        Display::Layers::Layer layer("filled", {128, 128}, &provider);
        std::vector<Display::Layers::Resolution> resolutions;
        for (int i = 0, extentOfChunk = 128; extentOfChunk <= 8192; ++i, extentOfChunk *= 2) {
            auto pool = std::make_unique<LayerSupport::DiaryPool>(glm::ivec2(17), diary);
            resolutions.push_back(LayerSupport::resolution(i, extentOfChunk / 16, extentOfChunk, pool.get()));
            layer.addMeshPool(std::move(pool));
        }
        layer.setResolutions(resolutions);
        layer.fillsUncoveredQuadrants = true;
        layer.updateChunks(levels.visibleChunks, {}, {});
        ASSERT_FALSE(layer.chunks.empty());
        for (const auto& [node, chunk] : layer.chunks)
            EXPECT_TRUE(node.position.x < extent.x && node.position.y < extent.y)
                << "a chunk past the map at " << node.position.x << ',' << node.position.y << " of size "
                << node.size.x;
    }
}

} // namespace
