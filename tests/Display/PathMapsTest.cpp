// The height cache's path maps: step costs over the height grid, and the
// road and terrain paths toward the target.
#include "Display/PathMaps.h"

#include "Display/DisplaySupport.h"
#include "Display/HeightCache.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Display::PathMaps;
using DisplaySupport::heightsOf;

// Land, water and total height of every cell from one function.
PathMaps::Heights grid(glm::ivec2 size, const std::function<glm::vec3(int x, int y)>& cell) {
    PathMaps::Heights heights(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::vec3 v = cell(x, y);
            heights.at({x, y}).values = {v.x, v.y, v.z, v.z};
        }
    return heights;
}

TEST(PathMapCosts, AStepCostsItsLengthMorePerHeightGainedAndMuchMoreOffCliffsAndIntoTheSea) {
    // Column 0 is flat dry land at 10; the others say what the step from
    // (0, 1) into them meets.
    const auto heights = grid({8, 3}, [](int x, int) {
        switch (x) {
        case 1: return glm::vec3(8.0f, 0.0f, 8.0f);     // 2 below: leaving it climbs 2
        case 2: return glm::vec3(0.0f, 0.0f, 0.0f);     // 10 below: a cliff
        case 3: return glm::vec3(-1.0f, 0.0f, 10.0f);   // land under the sea
        case 4: return glm::vec3(9.5f, 0.5f, 10.0f);    // half a unit of water
        default: return glm::vec3(10.0f, 0.0f, 10.0f);
        }
    });
    const struct {
        const char* what;
        glm::ivec2 a, b;
        float cost;
    } cases[] = {
        {"straight on the flat", {0, 1}, {0, 0}, 1.0f},
        {"diagonal on the flat", {5, 1}, {6, 2}, 1.414f},
        {"climbing 2 straight", {0, 1}, {1, 1}, 2.0f},
        {"going down costs the length", {1, 1}, {0, 1}, 1.0f},
        {"off a cliff of 10", {0, 1}, {2, 1}, (10.0f / 6.0f * 15.0f) * (10.0f * 0.5f + 1.0f)},
        {"from land under the sea", {0, 1}, {3, 1}, 100.0f},
        {"from half a unit of water", {0, 1}, {4, 1}, 3.0f},
        {"outside the grid reads its edge", {-3, 1}, {-3, 0}, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PathMaps::terrainCost(heights, c.a, c.b), c.cost, 1e-3f) << c.what;
}

TEST(PathMapCosts, RoadCellsCostTheirFactor) {
    const auto heights = grid({4, 4}, [](int, int) { return glm::vec3(1.0f, 0.0f, 1.0f); });
    const PathMaps::FactorAt factors = [](glm::ivec2 cell) { return cell == glm::ivec2(1, 1) ? 0.5f : 1.0f; };
    EXPECT_FLOAT_EQ(PathMaps::roadCost(heights, factors, {1, 1}, {1, 2}), 0.5f);
    EXPECT_FLOAT_EQ(PathMaps::roadCost(heights, factors, {1, 2}, {1, 1}), 1.0f) << "the factor of the cell reached";
}

// A flat 12 x 12 world with the target at (10, 5) and a road along row 8.
class RoadPaths : public ::testing::Test {
protected:
    static constexpr glm::ivec2 size{12, 12};
    static constexpr glm::ivec2 target{10, 5};

    PathMaps::Heights heights = grid(size, [](int, int) { return glm::vec3(1.0f, 0.0f, 1.0f); });
    PathMaps maps;

    static PathMaps::FactorAt roadAlongRow8(float factor) {
        return [factor](glm::ivec2 cell) { return cell.y == 8 ? factor : 1.0f; };
    }

    static int flagged(const PathMaps::Path& path) {
        int count = 0;
        for (const auto& segment : path)
            count += int(segment.flags & 1u);
        return count;
    }
};

TEST_F(RoadPaths, BeforeTheFirstRebuildBothPathsAreEmpty) {
    EXPECT_FALSE(maps.built());
    EXPECT_TRUE(maps.roadPath({0, 0}).empty());
    EXPECT_TRUE(maps.terrainPath({0, 0}).empty());
}

TEST_F(RoadPaths, PathsRunFromTheStartToTheTargetAndOnlyCheapRoadsAreFlagged) {
    const struct {
        const char* what;
        float factor;
        bool usesRoad;
    } cases[] = {
        {"no road at all", 1.0f, false},
        {"a road of multiplier 1 costs as bare land", 1.0f, false},
        {"a road of multiplier 10 draws the path onto it", 0.1f, true},
    };
    for (const auto& c : cases) {
        maps.rebuild(heights, target, roadAlongRow8(c.factor));
        const PathMaps::Path road = maps.roadPath({0, 8});
        const PathMaps::Path terrain = maps.terrainPath({0, 8});
        ASSERT_FALSE(road.empty()) << c.what;
        EXPECT_EQ(road.front().position, glm::ivec2(0, 8)) << c.what;
        EXPECT_EQ(road.back().position, target) << c.what;
        EXPECT_EQ(terrain.back().position, target) << c.what;
        EXPECT_EQ(flagged(terrain), 0) << c.what;
        EXPECT_EQ(flagged(road) > 4, c.usesRoad) << c.what;
        if (!c.usesRoad)
            EXPECT_EQ(road.size(), terrain.size()) << c.what;
    }
}

TEST_F(RoadPaths, AStartOutsideTheWorldHasNoPath) {
    maps.rebuild(heights, target, roadAlongRow8(1.0f));
    EXPECT_TRUE(maps.roadPath({-1, 3}).empty());
    EXPECT_TRUE(maps.terrainPath({12, 3}).empty());
}

// The maps as the height cache keeps them: rebuilt by its worker pass after
// new heights, toward the target set at that time.
class HeightCachePaths : public ::testing::Test {
protected:
    static constexpr glm::ivec2 cells{16, 16};

    void feed() {
        cache.setPendingHeights(DisplaySupport::flatHeights(cells, 2.0f));
        cache.setPendingOffsets(DisplaySupport::noOffsets(cells));
        ASSERT_TRUE(cache.processPending());
    }

    Display::HeightCache cache{std::uint64_t(-1), std::uint64_t(-1), cells, 1, false};
};

TEST_F(HeightCachePaths, WithPathsSwitchedOffTheQueriesStayEmpty) {
    feed();
    feed();
    EXPECT_TRUE(cache.roadPath({0, 0}).empty());
    EXPECT_TRUE(cache.terrainPath({0, 0}).empty());
}

TEST_F(HeightCachePaths, ANewTargetIsFollowedAtTheNextRebuild) {
    cache.pathsEnabled = true;
    cache.setPathTarget({12, 3});
    feed();
    EXPECT_EQ(cache.roadPath({1, 1}).back().position, glm::ivec2(12, 3));
    cache.setPathTarget({4, 9});
    EXPECT_EQ(cache.terrainPath({1, 1}).back().position, glm::ivec2(12, 3)) << "until new heights arrive";
    feed();
    EXPECT_EQ(cache.terrainPath({1, 1}).back().position, glm::ivec2(4, 9));
    EXPECT_EQ(cache.roadPath({1, 1}).size(), cache.terrainPath({1, 1}).size()) << "no roads yet";

    // The objects side asks through its own interface.
    Simulation::Objects::PathProvider& objects = cache;
    EXPECT_EQ(objects.plainPath({1, 1}).back().position, glm::ivec2(4, 9));
    EXPECT_EQ(objects.roadPath({1, 1}).size(), cache.roadPath({1, 1}).size());
}

TEST_F(HeightCachePaths, PrintRoadsListsTheRoadCellsAndThePathSegments) {
    cache.pathsEnabled = true;
    cache.setPathTarget({2, 0});
    feed();
    testing::internal::CaptureStderr();
    cache.printRoads({0, 0});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "road positions: \n\npath segments: (0, 0 -  ) (1, 0 -  ) (2, 0 -  ) \n");
}

} // namespace
