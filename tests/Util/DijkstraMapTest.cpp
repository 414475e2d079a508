/*
 * Checks the map against hand-worked small cases and against Plain, a simple reference search kept
 * in this file. RandomCost gives both the same seeded costs, so a failure can be repeated from its
 * seed. With symmetric costs the two must agree on each distance. With asymmetric costs only the
 * path is checked: each of its steps must belong to one of two reference trees, one per direction
 * in which the cost can be read.
 */
#include "Util/DijkstraMap.h"

#include "Util/Assert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

namespace {

using Util::DijkstraMap;
constexpr float infinity = std::numeric_limits<float>::infinity();

bool invalidMapReported() {
    // rfind with start position 0 can match only at the very beginning, so this is a starts-with
    // test that does not search the whole text.
    for (const auto& text : Util::reportedAssertTexts())
        if (text.rfind("invalid map ", 0) == 0)
            return true;
    return false;
}

// A step that changes both coordinates costs 1.41, not the exact square root of 2, so the expected
// sums in the tests below must be worked out with 1.41.
float startUpCost(glm::ivec2 a, glm::ivec2 b) { return (a.x != b.x && a.y != b.y) ? 1.41f : 1.0f; }

// A textbook Dijkstra outward from the target with decrease-key on an
// ordered set, settling ties the same way: smaller distance, then x, then y
// first; the first relaxation to reach a distance stays. Directions are the
// step from each cell back to the cell that relaxed it last.
struct Plain {
    // Both vectors are stored row by row, with cell (x, y) at x + size.x * y. A cell that was not
    // reached keeps infinity here and (-1, -1) in next.
    std::vector<float> distance;
    std::vector<glm::ivec2> next;  // the cell the step leads to; (-1, -1) for none

    Plain(glm::ivec2 size, glm::ivec2 target, const std::function<float(glm::ivec2, glm::ivec2)>& weight)
        : distance(size_t(size.x * size.y), infinity), next(size_t(size.x * size.y), glm::ivec2(-1)) {
        const auto at = [&](glm::ivec2 c) { return size_t(c.x + size.x * c.y); };
        // The tuple order gives the tie rule: distance first, then x, then y. The set therefore
        // has to hold the exact distance stored for a cell, or the erase below would not find the
        // old entry.
        std::set<std::tuple<float, int, int>> open;
        distance[at(target)] = 0;
        open.insert({0.0f, target.x, target.y});
        // The order in which neighbours are relaxed is fixed. It does not decide which cell
        // settles next, as the set does that.
        const glm::ivec2 order[] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
        while (!open.empty()) {
            const auto [d, x, y] = *open.begin();
            open.erase(open.begin());
            const glm::ivec2 c(x, y);
            for (const glm::ivec2 offset : order) {
                const glm::ivec2 n = c + offset;
                if (n.x < 0 || n.y < 0 || n.x >= size.x || n.y >= size.y)
                    continue;
                // The weight is asked outward, from the settled cell to its neighbour, although
                // next points the other way. Passing a weight with its arguments swapped gives the
                // tree for steps taken toward the target.
                const float t = d + weight(c, n);
                // Strictly greater, so an equal distance found later does not replace the first
                // one. An infinite weight never relaxes anything either, because infinity is not
                // greater than infinity.
                if (distance[at(n)] > t) {
                    // For a cell reached for the first time this looks for an entry with infinity,
                    // finds none and does nothing. Otherwise it removes the outdated entry before
                    // the shorter one goes in.
                    open.erase({distance[at(n)], n.x, n.y});
                    distance[at(n)] = t;
                    next[at(n)] = c;
                    open.insert({t, n.x, n.y});
                }
            }
        }
    }
};

// A random cost per ordered (or, when symmetric, unordered) pair of cells.
class RandomCost {
public:
    // Eight values are drawn per cell, one for each neighbour direction, including directions that
    // lead off the map. The same seed gives the same table on each construction.
    RandomCost(glm::ivec2 size, bool symmetric, unsigned seed) : size(size), symmetric(symmetric) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> pick(0.5f, 3.0f);
        values.resize(size_t(size.x * size.y) * 8);
        for (auto& value : values)
            value = pick(random);
    }
    // The cells are taken by value because a symmetric cost may swap them. The pair is then looked
    // up from the cell with the smaller x, then y, so both directions read one value: (3, 5) to
    // (2, 5) becomes (2, 5) to (3, 5), with d = (1, 0).
    float operator()(glm::ivec2 a, glm::ivec2 b) const {
        if (symmetric && std::tie(b.x, b.y) < std::tie(a.x, a.y))
            std::swap(a, b);
        const glm::ivec2 d = b - a;
        // For d = (1, 0) this gives 2 * 3 + 1 = 7. The centre would be 4, so slots above it move
        // down by one and 7 becomes 6, which fits the eight values per cell. The two cells must be
        // neighbours and not the same cell.
        const int slot = (d.x + 1) * 3 + (d.y + 1);  // 0..8 without the centre
        return values[size_t(a.x + size.x * a.y) * 8 + size_t(slot > 4 ? slot - 1 : slot)] *
               ((d.x != 0 && d.y != 0) ? 1.41f : 1.0f);
    }

private:
    glm::ivec2 size;
    bool symmetric;
    std::vector<float> values;
};

// The target has distance 0 and no direction, yet its path is not empty: it holds the target
// itself.
TEST(DijkstraMap, OneCellIsItsOwnTarget) {
    const DijkstraMap map({1, 1}, {0, 0}, startUpCost);
    EXPECT_EQ(map.distanceAt({0, 0}), 0.0f);
    EXPECT_EQ(map.directionAt({0, 0}), DijkstraMap::noDirection);
    const auto path = map.path({0, 0});
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path.front().position, glm::ivec2(0, 0));
    EXPECT_EQ(path.front().distance, 0.0f);
    EXPECT_EQ(path.front().flags, 0u);
}

TEST(DijkstraMap, TheStartUpCheckMapWalksEightCellsHome) {
    const DijkstraMap map({16, 16}, {6, 6}, startUpCost);
    // From (13, 4) to (6, 6) is 7 columns and 2 rows: two diagonal steps and five straight ones, 2
    // * 1.41 + 5 = 7.82. Seven steps visit eight cells.
    EXPECT_NEAR(map.distanceAt({13, 4}), 7.82f, 1e-5f);
    const auto path = map.path({13, 4});
    ASSERT_EQ(path.size(), 8u);
    EXPECT_EQ(path.front().position, glm::ivec2(13, 4));
    EXPECT_EQ(path.back().position, glm::ivec2(6, 6));
    float sum = 0;
    // Starting from the first cell makes the first comparison a difference of 0, so the loop needs
    // no special case. After that each cell must touch the one before it.
    glm::ivec2 previous = path.front().position;
    for (const auto& segment : path) {
        sum += segment.distance;
        EXPECT_LE(std::abs(segment.position.x - previous.x), 1);
        EXPECT_LE(std::abs(segment.position.y - previous.y), 1);
        previous = segment.position;
    }
    // Each segment carries only its own share of the distance, so the shares must add up to the
    // distance of the start cell.
    EXPECT_NEAR(sum, map.distanceAt({13, 4}), 1e-5f);
}

TEST(DijkstraMap, CellsOutsideOrCutOffHaveNoDistanceAndNoPath) {
    EXPECT_EQ(DijkstraMap({16, 16}, {6, 6}, startUpCost).distanceAt({-1, 0}), infinity);

    // No step may enter column 8: everything beyond it is cut off. The column
    // itself is still reached backwards (steps out of it cost 1).
    const DijkstraMap walled({16, 16}, {2, 2}, [](glm::ivec2, glm::ivec2 to) { return to.x == 8 ? infinity : 1.0f; });
    EXPECT_TRUE(invalidMapReported());
    // Six straight steps lie between column 2 and column 8 in the same row.
    EXPECT_EQ(walled.distanceAt({8, 2}), 6.0f);
    for (const glm::ivec2 cell : {glm::ivec2(9, 0), glm::ivec2(12, 3), glm::ivec2(15, 15)}) {
        EXPECT_EQ(walled.distanceAt(cell), infinity);
        EXPECT_EQ(walled.directionAt(cell), DijkstraMap::noDirection);
        EXPECT_TRUE(walled.path(cell).empty());
    }
    EXPECT_EQ(walled.path({7, 15}).back().position, glm::ivec2(2, 2));
    EXPECT_TRUE(walled.path({16, 0}).empty());

    // A target outside the map is accepted, but then no cell has a distance or a path.
    const DijkstraMap targetOutside({4, 4}, {9, 9}, startUpCost);
    EXPECT_EQ(targetOutside.distanceAt({0, 0}), infinity);
    EXPECT_TRUE(targetOutside.path({0, 0}).empty());
}

TEST(DijkstraMap, AnEmptyCostIsRefused) {
    // This is the exception std::function throws when it is called while empty.
    EXPECT_THROW(DijkstraMap({4, 4}, {1, 1}, DijkstraMap::Cost()), std::bad_function_call);
}

TEST(DijkstraMap, SymmetricCostsGiveThePlainShortestDistances) {
    const glm::ivec2 size(32, 32);
    for (unsigned seed : {1u, 2u, 3u}) {
        // The table is passed on through std::cref, so both searches read this one object and do
        // not copy its values. It must outlive them.
        const RandomCost cost(size, true, seed);
        const glm::ivec2 target(int(seed * 7) % 32, int(seed * 13) % 32);
        const DijkstraMap map(size, target, std::cref(cost));
        const Plain plain(size, target, std::cref(cost));
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const float expected = plain.distance[size_t(x + size.x * y)];
                // The tolerance grows with the distance, because rounding adds up along a path:
                // 1e-4 up to a distance of 1, and 2e-3 at 20.
                ASSERT_NEAR(map.distanceAt({x, y}), expected, 1e-4f * std::max(1.0f, expected))
                    << seed << ": " << x << "," << y;
            }
    }
}

TEST(DijkstraMap, AsymmetricPathsReachTheTargetAlongEitherTree) {
    const glm::ivec2 size(32, 32);
    for (unsigned seed : {4u, 5u, 6u}) {
        const RandomCost cost(size, false, seed);
        const glm::ivec2 target(int(seed * 5) % 32, int(seed * 11) % 32);
        const DijkstraMap map(size, target, std::cref(cost));
        const Plain tree1(size, target, std::cref(cost));
        // Swapped arguments: tree1 prices a step outward from the target, tree2 the same step
        // taken toward it.
        const Plain tree2(size, target, [&](glm::ivec2 c, glm::ivec2 n) { return cost(n, c); });
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const auto path = map.path({x, y});
                ASSERT_FALSE(path.empty()) << seed << ": " << x << "," << y;
                ASSERT_EQ(path.back().position, target);
                // Stops one cell before the end, since each check needs a following cell. The
                // check above for an empty path must come first, or std::next would run past the
                // end.
                for (auto step = path.begin(); std::next(step) != path.end(); ++step) {
                    const glm::ivec2 from = step->position, to = std::next(step)->position;
                    const size_t i = size_t(from.x + size.x * from.y);
                    ASSERT_TRUE(tree1.next[i] == to || tree2.next[i] == to)
                        << seed << ": " << from.x << "," << from.y << " to " << to.x << "," << to.y;
                }
            }
    }
}

} // namespace
