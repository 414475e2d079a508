/*
 * Tests HeightCache, which answers height, normal and square lookups from a heights array and an
 * offsets array moved into it. makeCache turns a function of the grid point into both arrays, and
 * the tests compare the answers with values worked out by hand or with oracleHeight, a slow search
 * through the triangles. Some answers depend on the shared DisplaySettings, so a test that changes
 * them holds a SwitchesGuard, constructed before the first change.
 */
#include "Simulation/Tools/DisplaySettings.h"
#include "Simulation/Tools/HeightCache.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <optional>
#include <random>

namespace {

using Simulation::Data::Array2D;
using Simulation::Data::Layers::WaterOffsetFormat;
using Simulation::Data::Layers::WaterRow0;
using Simulation::Tools::DisplaySettings;
using Simulation::Tools::HeightCache;

// Puts the display switches back whatever a test did with them.
class SwitchesGuard {
public:
    SwitchesGuard() : offsets(settings().useWaterOffset), switching(settings().useTriangleSwitching),
                      opposite(settings().trianglesOpposite) {}
    // Runs on every way out of a test, including the early return of a failed ASSERT, so one
    // test's switches cannot leak into the next.
    ~SwitchesGuard() {
        settings().useWaterOffset = offsets;
        settings().useTriangleSwitching = switching;
        settings().trianglesOpposite = opposite;
    }
    static DisplaySettings& settings() { return DisplaySettings::instance(); }

private:
    bool offsets, switching, opposite;
};

// One grid point as a test describes it. The defaults give flat land at height 0 with no offset
// and no flip, so a test sets only what it is about.
struct Point {
    float land = 0.0f;
    float total = 0.0f;
    float display = 0.0f;
    glm::vec2 offset{0.0f};
    bool flip = false;
};

using PointFunction = std::function<Point(glm::ivec2)>;

Point flatPoint(glm::ivec2) { return {}; }

// pointAt is asked with grid coordinates, not world units; with resolution 4, grid point (3, 7)
// stands at world position (12, 28).
HeightCache makeCache(glm::ivec2 size, const PointFunction& pointAt, int resolution = 1) {
    Array2D<WaterRow0> heights(size, resolution);
    Array2D<WaterOffsetFormat> offsets(size, resolution);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const Point p = pointAt({x, y});
            // The water value is derived as total minus land, so a Point whose total lies below
            // its land gives a negative amount. With land 3 and total -2 it is -5.
            heights.at({x, y}).values = {p.land, p.total - p.land, p.total, p.display};
            offsets.at({x, y}).values = {p.offset.x, p.offset.y, p.flip ? 1.0f : 0.0f, 0.0f};
        }
    HeightCache cache(size, resolution);
    // The arrays are moved in, so heights and offsets no longer hold their data after these two
    // calls.
    cache.setHeights(std::move(heights));
    cache.setOffsets(std::move(offsets));
    return cache;
}

void expectNear(glm::vec3 actual, glm::vec3 expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << label;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << label;
}

TEST(HeightCacheTest, MovingAnArrayInLeavesTheSourceWithoutABlock) {
    Array2D<WaterRow0> heights({4, 4}, 1);
    HeightCache cache({4, 4}, 1);
    cache.setHeights(std::move(heights));
    // Reading the moved-from array is the point of the test: its flag and its pointer must both be
    // cleared, or the source would still seem to own the block.
    EXPECT_FALSE(heights.hasData);
    EXPECT_EQ(heights.data(), nullptr);
}

TEST(HeightCacheTest, WithoutBothArraysEveryQueryAnswersTheFlatDefault) {
    HeightCache empty({8, 8}, 1);
    HeightCache heightsOnly({8, 8}, 1);
    Array2D<WaterRow0> heights({8, 8}, 1);
    // 64 is the 8 by 8 grid. The values are all non-zero, so an answer of 0 shows that the cache
    // did not use the heights while the offsets were absent.
    for (int i = 0; i < 64; ++i)
        heights.data()[i].values = {5.0f, 1.0f, 6.0f, 6.0f};
    heightsOnly.setHeights(std::move(heights));
    for (HeightCache* cache : {&empty, &heightsOnly}) {
        for (int kind : {0, 1, 2})
            EXPECT_EQ(cache->height({3.5f, 3.5f}, kind), 0.0f) << kind;
        EXPECT_EQ(cache->normal({3.5f, 3.5f}), glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(cache->waterOffset({2, 2}), glm::vec2(0.0f));
        EXPECT_FALSE(cache->flipAt({2, 2}));
    }
}

// Land that rises one unit per unit along x; total below zero with no water.
Point slopePoint(glm::ivec2 p) {
    Point point;
    point.land = float(p.x);
    // Total minus land is -5 everywhere. The total is -1.5 at x = 3.5 and 2 at x = 7, one value on
    // each side of the raise to 0.
    point.total = float(p.x) - 5.0f;
    point.display = float(p.y) * 2.0f;
    point.flip = (p.x + p.y) % 2 == 0;
    return point;
}

TEST(HeightCacheTest, HeightsOfTheEdgeCases) {
    SwitchesGuard guard;
    HeightCache cache = makeCache({8, 6}, slopePoint);
    struct Case {
        const char* label;
        glm::vec2 position;
        int kind;
        float expected;
    };
    // Kind 0 reads land, kind 1 the display surface and kind 2 the total height. Land equals x and
    // display equals 2y, so (2.25, 3.5) gives 2.25 and 7. Row 40 clamps to row 5, which gives 10.
    // Both surfaces are planes, so the choice of diagonal does not change the results.
    const Case cases[] = {
        {"inside, land", {2.25f, 3.5f}, 0, 2.25f},
        {"inside, display surface", {2.25f, 3.5f}, 1, 7.0f},
        {"beyond the last column clamps to it", {20.0f, 2.0f}, 0, 7.0f},
        {"before the first column clamps to it", {-4.0f, 2.0f}, 0, 0.0f},
        {"beyond the last row clamps to it", {3.0f, 40.0f}, 1, 10.0f},
        {"on the last column", {7.0f, 1.5f}, 0, 7.0f},
        {"total height below ground and no water is raised to 0", {3.5f, 2.5f}, 2, 0.0f},
        {"total height above 0 stays", {7.0f, 2.5f}, 2, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(cache.height(c.position, c.kind), c.expected, 1e-5f) << c.label;
}

TEST(HeightCacheTest, GridPointReadsOutsideTheGridAreEmpty) {
    HeightCache cache = makeCache({8, 6}, [](glm::ivec2 p) {
        Point point = slopePoint(p);
        // Raising the land by 1 leaves no grid point at 0. A read that clamped to the edge would
        // then give 1 or 8 and fail the checks for an empty answer.
        point.land += 1.0f;
        point.offset = {0.1f, -0.1f};
        point.flip = true;
        return point;
    });
    // One point just outside each of the four sides; 8 and 6 are the first column and row past the
    // end.
    for (glm::ivec2 p : {glm::ivec2(-1, 0), glm::ivec2(0, -1), glm::ivec2(8, 0), glm::ivec2(0, 6)}) {
        EXPECT_EQ(cache.heightAt(p, 0), 0.0f) << p.x << "," << p.y;
        EXPECT_EQ(cache.waterOffset(p), glm::vec2(0.0f)) << p.x << "," << p.y;
        EXPECT_FALSE(cache.flipAt(p)) << p.x << "," << p.y;
    }
    EXPECT_EQ(cache.heightAt({7, 5}, 0), 8.0f);
    EXPECT_EQ(cache.waterOffset({7, 5}), glm::vec2(0.1f, -0.1f));
    EXPECT_TRUE(cache.flipAt({7, 5}));
}

TEST(HeightCacheTest, SquaresOfTheEdgeCases) {
    SwitchesGuard guard;
    // Offsets large enough to move points into a neighbour's square.
    HeightCache cache = makeCache({10, 10}, [](glm::ivec2) {
        Point point;
        // With the same offset everywhere the whole grid shifts by 0.45, so square (2, 2) covers
        // 2.45 to 3.45 on both axes. That is why (3.2, 3.2) belongs to it while (3.6, 3.6) belongs
        // to (3, 3).
        point.offset = {0.45f, 0.45f};
        return point;
    });
    struct Case {
        const char* label;
        bool useOffsets;
        glm::vec2 position;
        glm::ivec2 expected;
    };
    // Ten points make nine squares per axis, so the last valid square index is 8. Position 9.0
    // therefore steps back to 8, while 12.5 truncates to 12 and steps back to 11, outside the
    // grid: a caller cannot take the result as a valid index without checking it.
    const Case cases[] = {
        {"offsets off: the truncated position", false, {2.5f, 3.5f}, {2, 3}},
        {"offsets off: a shared vertical edge goes to candidate (0, 0)", false, {3.0f, 3.5f}, {3, 3}},
        {"offsets off: a shared horizontal edge goes to candidate (0, 0)", false, {3.5f, 3.0f}, {3, 3}},
        {"offsets off: a shared corner goes to candidate (0, 0)", false, {3.0f, 3.0f}, {3, 3}},
        {"offsets on: a point below its moved corner belongs to the square before", true, {3.2f, 3.2f}, {2, 2}},
        {"offsets on: past the moved corner", true, {3.6f, 3.6f}, {3, 3}},
        {"negative with every candidate outside", true, {-30.0f, -30.0f}, HeightCache::noCell},
        {"past the last column steps back one column, unclamped", false, {12.5f, 3.5f}, {11, 3}},
        {"past the last row steps back one row, unclamped", false, {3.5f, 9.5f}, {3, 8}},
        {"on the last column uses square width - 2", false, {9.0f, 3.5f}, {8, 3}},
    };
    for (const Case& c : cases) {
        // The switch changes after the cache was filled, so cell() has to follow its current value
        // without the arrays being set again.
        SwitchesGuard::settings().useWaterOffset = c.useOffsets;
        EXPECT_EQ(cache.cell(c.position), c.expected) << c.label;
    }
}

TEST(HeightCacheTest, CellWorksInGridUnitsOfTheResolution) {
    HeightCache cache = makeCache({10, 10}, flatPoint, 4);
    // 13 / 4 = 3.25 and 30 / 4 = 7.5, truncated to 3 and 7. The offsets are zero, so the offset
    // switch makes no difference here.
    EXPECT_EQ(cache.cell({13.0f, 30.0f}), glm::ivec2(3, 7));
}

TEST(HeightCacheTest, NormalsOfFlatAndSlopedLand) {
    SwitchesGuard guard;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // The normal of land rising one unit per unit along x leans back against the slope, by 45
    // degrees.
    const glm::vec3 slope = glm::normalize(glm::vec3(-1.0f, 1.0f, 0.0f));
    auto flat = [](bool flip) { return [flip](glm::ivec2) { Point p; p.land = 3.0f; p.flip = flip; return p; }; };
    // One world unit per world unit at resolution 2: two per grid step.
    auto rising = [](bool flip) {
        // Neighbouring grid points differ by 2 in height and stand 2 world units apart at
        // resolution 2, so the gradient is 1. Leaving the resolution out of the normal would give
        // a gradient of 2 and a different direction.
        return [flip](glm::ivec2 g) { Point p; p.land = 2.0f * float(g.x); p.flip = flip; return p; };
    };
    struct Case {
        const char* label;
        PointFunction points;
        int resolution;
        bool opposite;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"flat, not flipped", flat(false), 1, false, up},
        {"flat, flipped", flat(true), 1, false, up},
        {"flat, flipped, opposite", flat(true), 1, true, up},
        {"rising along x, not flipped", rising(false), 2, false, slope},
        {"rising along x, flipped", rising(true), 2, false, slope},
        {"rising along x, opposite", rising(false), 2, true, slope},
    };
    // Both triangles of a square: below and above its diagonals.
    const glm::vec2 positions[] = {{4.5f, 4.2f}, {4.2f, 4.5f}, {4.8f, 4.6f}, {4.3f, 4.9f}};
    for (const Case& c : cases) {
        SwitchesGuard::settings().trianglesOpposite = c.opposite;
        // Points and resolution differ from case to case, so each case fills its own cache. The
        // positions are world units: they fall in square (4, 4) at resolution 1 and in square (2,
        // 2) at resolution 2.
        HeightCache cache = makeCache({6, 6}, c.points, c.resolution);
        for (glm::vec2 position : positions)
            expectNear(cache.normal(position), c.expected, c.label);
    }
}

TEST(HeightCacheTest, TheSwitchesChooseTheDiagonal) {
    SwitchesGuard guard;
    // Only corner (1, 1) is raised, so the two diagonals give different
    // heights at the centre of the square (0, 0).
    HeightCache cache = makeCache({4, 4}, [](glm::ivec2 p) {
        Point point;
        point.land = p == glm::ivec2(1, 1) ? 4.0f : 0.0f;
        // A square takes its flag from its lowest corner, so flagging point (0, 0) affects just
        // the square being measured.
        point.flip = p == glm::ivec2(0, 0);
        return point;
    });
    const glm::vec2 centre(0.5f, 0.5f);
    struct Case {
        bool switching;
        bool opposite;
        float expected;
    };
    // Along P00-P11 the centre is half way to the raised corner; along
    // P01-P10 it lies on the flat diagonal.
    const Case cases[] = {{true, false, 2.0f}, {false, false, 0.0f}, {true, true, 0.0f}, {false, true, 2.0f}};
    // The square is cut along P00-P11 when exactly one of "flagged with switching on" and
    // "opposite" holds. Here the flag is set: with switching on and opposite off that is P00-P11,
    // giving (0 + 4) / 2 = 2; turning opposite on as well selects P01-P10, giving 0.
    for (const Case& c : cases) {
        SwitchesGuard::settings().useTriangleSwitching = c.switching;
        SwitchesGuard::settings().trianglesOpposite = c.opposite;
        EXPECT_NEAR(cache.height(centre, 0), c.expected, 1e-5f) << c.switching << c.opposite;
    }
}

TEST(HeightCacheTest, AFoldedSquareGivesAFiniteHeightAndAnUpwardNormal) {
    // Corner (1, 0) is moved onto the line between (0, 0) and (1, 1), so the
    // flipped square's triangle (P00, P10, P11) stands on edge.
    HeightCache cache = makeCache({4, 4}, [](glm::ivec2 p) {
        Point point;
        // The corners of square (0, 0) get the distinct heights 0, 1, 3 and 4, so an average tells
        // which triangle it came from: 5/3 for P00, P10, P11 and 7/3 for P00, P01, P11.
        point.land = float(p.x + 3 * p.y);
        point.flip = true;
        if (p == glm::ivec2(1, 0))
            point.offset = {-0.5f, 0.5f};
        return point;
    });
    SwitchesGuard guard;
    // Just below the line from (0, 0) to (1, 1), on the side of the triangle without area.
    // Interpolation there would divide by zero.
    const glm::vec2 onTheFold(0.3f, 0.2999f);
    const float h = cache.height(onTheFold, 0);
    EXPECT_TRUE(std::isfinite(h));
    // For a triangle without area the height falls back to the plain average of its three corners.
    EXPECT_NEAR(h, (0.0f + 1.0f + 4.0f) / 3.0f, 1e-5f);
    EXPECT_EQ(cache.normal(onTheFold), glm::vec3(0.0f, 1.0f, 0.0f));
}

// The cache keeps what it reads together; replacing one array, or one
// smaller than the grid, must still answer from the arrays as they now are.
TEST(HeightCacheTest, HeightsFollowTheNewestArraysWhateverTheirOrderAndSize) {
    SwitchesGuard guard;
    SwitchesGuard::settings().useWaterOffset = true;
    const glm::ivec2 size(8, 8);
    auto heightsOf = [&](float land) {
        Array2D<WaterRow0> heights(size, 1);
        for (int i = 0; i < size.x * size.y; ++i)
            heights.data()[i].values = {land, 1.0f, land + 1.0f, land + 1.0f};
        return heights;
    };
    auto offsetsOf = [](glm::ivec2 extent, float offset) {
        Array2D<WaterOffsetFormat> offsets(extent, 1);
        for (int i = 0; i < extent.x * extent.y; ++i)
            offsets.data()[i].values = {offset, offset, 0.0f, 0.0f};
        return offsets;
    };
    HeightCache cache(size, 1);
    // The offsets go in first here, the reverse of makeCache, so the cache must become usable
    // whichever array arrives last.
    cache.setOffsets(offsetsOf(size, 0.0f));
    cache.setHeights(heightsOf(1.0f));
    struct Step {
        const char* label;
        std::function<void()> replace;
        float expected;
    };
    // The steps build on one another: the last one replaces the heights while the offsets are
    // still the 4 by 4 array. The land is level in each step, so offsets cannot alter the expected
    // height and a wrong answer points to stale or misplaced data.
    const Step steps[] = {
        {"heights replaced after the offsets", [&] { cache.setHeights(heightsOf(3.0f)); }, 3.0f},
        {"offsets replaced after the heights", [&] { cache.setOffsets(offsetsOf(size, 0.1f)); }, 3.0f},
        {"offsets smaller than the grid", [&] { cache.setOffsets(offsetsOf({4, 4}, 0.1f)); }, 3.0f},
        {"heights replaced again", [&] { cache.setHeights(heightsOf(-2.0f)); }, -2.0f},
    };
    for (const Step& step : steps) {
        step.replace();
        // The first position lies inside the small offsets array, the second outside it but still
        // inside the 8 by 8 grid.
        for (const glm::vec2 at : {glm::vec2(1.5f, 1.5f), glm::vec2(6.5f, 6.5f)}) {
            EXPECT_EQ(cache.height(at, 0), step.expected) << step.label << " at " << at.x;
            EXPECT_EQ(cache.height(at, 1), step.expected + 1.0f) << step.label << " at " << at.x;
        }
    }
}

// Every triangle of the grid tried by brute force: the one that holds the
// point, well away from any of its edges, and the height of its plane there.
std::optional<float> oracleHeight(glm::ivec2 size, const std::vector<Point>& points, glm::vec2 q) {
    auto at = [&](glm::ivec2 p) { return points[std::size_t(p.y * size.x + p.x)]; };
    auto position = [&](glm::ivec2 p) { return glm::vec2(p) + at(p).offset; };
    // The last row and column start no square, since a square needs the points one further along
    // each axis.
    for (int y = 0; y < size.y - 1; ++y)
        for (int x = 0; x < size.x - 1; ++x) {
            const glm::ivec2 k(x, y);
            const glm::ivec2 p00 = k, p10 = k + glm::ivec2(1, 0), p01 = k + glm::ivec2(0, 1),
                             p11 = k + glm::ivec2(1, 1);
            // The flag picks the diagonal: P00-P11 when set, P10-P01 otherwise. The switches are
            // not consulted, so this agrees with the cache only while offsets and triangle
            // switching are on and opposite is off.
            std::array<std::array<glm::ivec2, 3>, 2> triangles;
            if (at(k).flip)
                triangles = {{{p00, p10, p11}, {p00, p01, p11}}};
            else
                triangles = {{{p00, p10, p01}, {p10, p11, p01}}};
            for (const auto& t : triangles) {
                const glm::vec2 a = position(t[0]), b = position(t[1]), c = position(t[2]);
                // Twice the signed area. It is negative for (P00, P01, P11), but the weights below
                // carry the same sign, so the division makes them positive inside for either
                // winding.
                const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
                // Weight of corner a: the part of the triangle opposite it. For a = (0, 0), b =
                // (1, 0), c = (0, 1) and q = (0.25, 0.5), wa is 0.375 - 0.125 = 0.25, wb is 0.25
                // and wc is 0.5.
                const float wa = ((b.x - q.x) * (c.y - q.y) - (c.x - q.x) * (b.y - q.y)) / area;
                const float wb = ((c.x - q.x) * (a.y - q.y) - (a.x - q.x) * (c.y - q.y)) / area;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f)
                    continue;
                // Close to an edge, rounding may put the point in the neighbouring triangle in one
                // of the two methods, so such a point is dropped and not compared.
                if (std::min({wa, wb, wc}) < 2e-3f)
                    return std::nullopt; // too near an edge for one answer
                return wa * at(t[0]).land + wb * at(t[1]).land + wc * at(t[2]).land;
            }
        }
    return std::nullopt;
}

TEST(HeightCacheTest, HeightsAgreeWithEveryTriangleTriedByBruteForce) {
    SwitchesGuard guard;
    const glm::ivec2 size(32, 32);
    // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 random(27);
    std::uniform_real_distribution<float> height(0.0f, 4.0f);
    // At most 0.15 each way keeps neighbouring points at least 0.7 apart along their axis, so no
    // square folds and a point has one clear triangle.
    std::uniform_real_distribution<float> offset(-0.15f, 0.15f);
    std::vector<Point> points;
    for (int i = 0; i < size.x * size.y; ++i) {
        Point p;
        p.land = height(random);
        p.offset = {offset(random), offset(random)};
        p.flip = random() % 2 == 0;
        points.push_back(p);
    }
    HeightCache cache = makeCache(size, [&](glm::ivec2 p) { return points[std::size_t(p.y * size.x + p.x)]; });
    // Queries run from 1 to 30 on points 0 to 31, so the moved border points stay outside the
    // tested range.
    std::uniform_real_distribution<float> coordinate(1.0f, float(size.x - 2));
    int checked = 0;
    // Points without an oracle answer are drawn again and do not count, so 10000 real comparisons
    // are made.
    while (checked < 10000) {
        const glm::vec2 q(coordinate(random), coordinate(random));
        const auto expected = oracleHeight(size, points, q);
        if (!expected)
            continue;
        ASSERT_NEAR(cache.height(q, 0), *expected, 1e-4f) << q.x << "," << q.y;
        ++checked;
    }
}

} // namespace
