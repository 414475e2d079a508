// The height cache's path maps: step costs over the height grid, and the
// road and terrain paths toward the target.
#include "Display/PathMaps.h"

#include "Display/DisplaySupport.h"
#include "Display/HeightCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

using Display::PathMaps;
using DisplaySupport::heightsOf;

// Land, water and total height of every cell from one function; the
// resolution is the cells' width in height units.
PathMaps::Heights grid(glm::ivec2 size, const std::function<glm::vec3(int x, int y)>& cell, int resolution = 1) {
    PathMaps::Heights heights(size, resolution);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::vec3 v = cell(x, y);
            heights.at({x, y}).values = {v.x, v.y, v.z, v.z};
        }
    return heights;
}

TEST(PathMapCosts, AStepCostsItsLengthAndFourTimesItOverWaterOrSteepGround) {
    // Cells 16 units wide. Column 0 is flat dry land at 10; the others say
    // what the step from (0, 1) into them meets.
    const auto heights = grid(
        {8, 3},
        [](int x, int y) {
            if (x == 7 && y == 2)
                return glm::vec3(19.0f, 0.0f, 19.0f); // 9 up from its neighbours
            switch (x) {
            case 1: return glm::vec3(17.0f, 0.0f, 17.0f);  // 7 up: under half of 16
            case 2: return glm::vec3(19.0f, 0.0f, 19.0f);  // 9 up: steep
            case 3: return glm::vec3(-5.0f, 0.0f, -5.0f);  // dry land below the sea's level
            case 4: return glm::vec3(9.5f, 0.5f, 10.0f);   // half a unit of water
            case 5: return glm::vec3(10.0f, 0.005f, 10.005f); // a film thinner than the dry depth
            default: return glm::vec3(10.0f, 0.0f, 10.0f);
            }
        },
        16);
    const struct {
        const char* what;
        glm::ivec2 a, b;
        float cost;
        std::uint32_t ground;
    } cases[] = {
        {"straight on the flat", {0, 1}, {0, 0}, 1.0f, 0},
        {"diagonal on the flat", {6, 0}, {7, 1}, 1.414f, 0},
        {"a rise under half the step's length", {0, 1}, {1, 1}, 1.0f, 0},
        {"the same going down", {1, 1}, {0, 1}, 1.0f, 0},
        {"a rise over half the step's length", {0, 1}, {2, 1}, 4.0f, PathMaps::overSteepGround},
        {"the same going down", {2, 1}, {0, 1}, 4.0f, PathMaps::overSteepGround},
        {"9 up straight is steep", {6, 2}, {7, 2}, 4.0f, PathMaps::overSteepGround},
        {"9 up diagonally is under half of 22.6", {6, 1}, {7, 2}, 1.414f, 0},
        {"dry land below the sea's level is land", {3, 0}, {3, 1}, 1.0f, 0},
        {"into water", {3, 1}, {4, 1}, 4.0f, PathMaps::overWater},
        {"out of water, steep as well: counted once", {4, 1}, {3, 1}, 4.0f, PathMaps::overWater},
        {"a film thinner than the dry depth is dry", {5, 1}, {6, 1}, 1.0f, 0},
        {"outside the grid reads its edge", {-3, 1}, {-3, 0}, 1.0f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(PathMaps::terrainCost(heights, c.a, c.b), c.cost, 1e-3f) << c.what;
        EXPECT_EQ(PathMaps::ground(heights, c.a, c.b), c.ground) << c.what;
    }
}

// A 9 x 5 map of 16-unit cells toward (0, 2): flat land at 10, a gentle rise
// of 7 at column 1, a river one cell wide along column 4 and a steep wall 20
// high along column 7. Every path east of the river crosses it and every
// path from column 8 the wall: the costs below are counted by hand.
TEST(PathMapCosts, APathCostsWhatItsStepsAddUpToByHand) {
    const auto heights = grid(
        {9, 5},
        [](int x, int) {
            if (x == 1)
                return glm::vec3(17.0f, 0.0f, 17.0f);
            if (x == 4)
                return glm::vec3(9.0f, 1.0f, 10.0f);
            if (x == 7)
                return glm::vec3(30.0f, 0.0f, 30.0f);
            return glm::vec3(10.0f, 0.0f, 10.0f);
        },
        16);
    PathMaps maps;
    maps.rebuild(heights, {0, 2}, [](glm::ivec2) { return 1.0f; });
    const struct {
        const char* what;
        glm::ivec2 start;
        float distance;
        int water, steep, steps;
    } cases[] = {
        {"three steps west over the gentle rise", {3, 2}, 3.0f, 0, 0, 3},
        {"two diagonals and one straight", {3, 0}, 2.0f * 1.414f + 1.0f, 0, 0, 3},
        {"into the river and out: 2 x 4, then 3", {5, 2}, 8.0f + 3.0f, 2, 0, 5},
        {"from the river's middle: 4 out, then 3", {4, 2}, 4.0f + 3.0f, 1, 0, 4},
        {"over the wall (2 x 4), 1, the river (8), 3", {8, 2}, 8.0f + 1.0f + 8.0f + 3.0f, 2, 2, 8},
        {"the target itself", {0, 2}, 0.0f, 0, 0, 0},
    };
    for (const auto& c : cases)
        for (const bool road : {false, true}) {
            const PathMaps::Path path = road ? maps.roadPath(c.start) : maps.terrainPath(c.start);
            ASSERT_FALSE(path.empty()) << c.what;
            float distance = 0.0f;
            int water = 0, steep = 0;
            for (const auto& segment : path) {
                distance += segment.distance;
                water += (segment.flags & PathMaps::overWater) ? 1 : 0;
                steep += (segment.flags & PathMaps::overSteepGround) ? 1 : 0;
            }
            EXPECT_NEAR(distance, c.distance, 1e-3f) << c.what << (road ? " (road map)" : "");
            EXPECT_EQ(water, c.water) << c.what;
            EXPECT_EQ(steep, c.steep) << c.what;
            EXPECT_EQ(int(path.size()) - 1, c.steps) << c.what;
        }
}

// Moving a building one cell changes its distance by at most the dearest
// step there is: over rough land with a lake, a river and cliffs, no two
// neighbouring cells' distances differ by more.
TEST(PathMapCosts, NeighbouringCellsNeverDifferByMoreThanOneDearStep) {
    const glm::ivec2 size{48, 40};
    const auto heights = grid(
        size,
        [](int x, int y) {
            const float land = 40.0f * std::sin(float(x) * 0.7f) * std::cos(float(y) * 0.45f) + float(x * y % 7) * 3.0f;
            const bool lake = (x - 30) * (x - 30) + (y - 12) * (y - 12) < 40;
            const bool river = std::abs(x - 12 - y / 4) < 2;
            const float water = lake ? 6.0f : river ? 1.5f : 0.0f;
            return glm::vec3(land, water, land + water);
        },
        16);
    PathMaps maps;
    maps.rebuild(heights, {3, 35}, [](glm::ivec2) { return 1.0f; });
    const auto distanceAt = [&](glm::ivec2 cell) {
        float sum = 0.0f;
        for (const auto& segment : maps.terrainPath(cell))
            sum += segment.distance;
        return sum;
    };
    const float dearestStep = PathMaps::roughFactor * 1.414f;
    float largest = 0.0f;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x + 1 < size.x; ++x) {
            largest = std::max(largest, std::abs(distanceAt({x, y}) - distanceAt({x + 1, y})));
            if (y + 1 < size.y)
                largest = std::max(largest, std::abs(distanceAt({x, y}) - distanceAt({x, y + 1})));
        }
    EXPECT_LE(largest, dearestStep + 1e-3f);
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
