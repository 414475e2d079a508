/*
 * Checks the geometry helpers with small tables of inputs whose results can be worked out by hand.
 * The quad test is also compared with a plain edge-by-edge version on many random quads, half of
 * them snapped to a coarse grid to bring out degenerate shapes. Floating-point results are
 * compared within a tolerance, while yes-or-no answers and cell lists must match exactly.
 */
#include "Util/Geometry.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <random>

namespace {

using namespace Util::Geometry;
using Util::Grid::cellsInRect;

TEST(Geometry, TurnsClockwiseNeedsMoreThanTheTolerance) {
    struct Case {
        glm::vec2 a, p, c;
        bool expected;
    };
    // In the last row the cross product of p - a and c - a is 1 * 0 - 0.000001 * 1 = -0.000001.
    // Its sign is that of the first row, where it is -1, but it is too small to count as a turn.
    const Case cases[] = {
        {{0, 0}, {1, 1}, {1, 0}, true},
        {{0, 0}, {1, -1}, {1, 0}, false},
        {{0, 0}, {2, 2}, {1, 1}, false},           // collinear
        {{0, 0}, {1, 0.000001f}, {1, 0}, false},  // within the tolerance of the line
    };
    for (const auto& c : cases)
        EXPECT_EQ(turnsClockwise(c.a, c.p, c.c), c.expected) << c.p.x << "," << c.p.y;
}

TEST(Geometry, QuadContainsByTheEvenOddRule) {
    const std::array<glm::vec2, 4> square = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
    const std::array<glm::vec2, 4> diamond = {glm::vec2(0, -1), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(-1, 0)};
    struct Case {
        const std::array<glm::vec2, 4>& quad;
        glm::vec2 p;
        bool expected;
    };
    // A point is inside the diamond when |x| + |y| is below 1: 0.4 + 0.4 = 0.8 is inside, 0.6 +
    // 0.6 = 1.2 is outside, and 0.9 + 0.05 = 0.95 is just inside.
    const Case cases[] = {
        {square, {0.5f, 0.5f}, true},   {square, {0, 0}, true},          {square, {1.5f, 0.5f}, false},
        {square, {-0.5f, 0.5f}, false}, {square, {0.5f, 1.5f}, false},   {diamond, {0.4f, 0.4f}, true},
        {diamond, {0.6f, 0.6f}, false}, {diamond, {-0.9f, 0.05f}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quadContains(c.quad, c.p), c.expected) << c.p.x << "," << c.p.y;
}

// The even-odd rule written plainly, one edge at a time: the four-wide
// version must answer alike to the last bit.
bool evenOddOneEdgeAtATime(const std::array<glm::vec2, 4>& quad, glm::vec2 p) {
    // The first corner counts as inside whatever the edges say. For the diamond above, the two
    // edges meeting at (0, -1) cross its height at x = 0, which is not greater than 0, so the edge
    // rule alone would answer false.
    if (p == quad[0])
        return true;
    bool inside = false;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 u = quad[size_t(i)];
        // Each edge runs from a corner to the one before it. Adding 3 instead of subtracting 1
        // keeps the index from going negative at i = 0.
        const glm::vec2 w = quad[size_t((i + 3) % 4)];
        // An edge counts only when exactly one end lies above p. This skips level edges, so the
        // division below never has a zero divisor from two equal heights.
        if ((u.y > p.y) == (w.y > p.y))
            continue;
        // Only crossings to the right of p count. For (0.5, 0.5) in the unit square the left edge
        // crosses at 0 and the right edge at 1, so there is one change and the point is inside.
        if ((p.y - u.y) * (w.x - u.x) / (w.y - u.y) + u.x > p.x)
            inside = !inside;
    }
    return inside;
}

TEST(Geometry, QuadContainsAnswersAsThePlainRuleOnRandomAndDegenerateQuads) {
    using Quad = std::array<glm::vec2, 4>;
    std::mt19937 random(23);
    std::uniform_real_distribution<float> coordinate(-1.5f, 2.5f);
    // Few distinct values make level edges, shared corners and points on edges common.
    std::uniform_int_distribution<int> coarse(-2, 3);
    for (int i = 0; i < 200000; ++i) {
        // Odd rounds draw from the coarse grid, multiples of 0.5 from -1 to 1.5. Even rounds draw
        // freely from the wider range.
        const bool snapped = i % 2 == 1;
        const auto value = [&] { return snapped ? float(coarse(random)) * 0.5f : coordinate(random); };
        Quad quad;
        for (glm::vec2& corner : quad)
            corner = {value(), value()};
        glm::vec2 p{value(), value()};
        // Puts the point on the first corner now and then, to exercise the special case for it.
        // The next check does the same with the opposite corner, which has no special case, and
        // wins when both apply.
        if (i % 97 == 0)
            p = quad[0];
        if (i % 89 == 0)
            p = quad[2];
        ASSERT_EQ(quadContains(quad, p), evenOddOneEdgeAtATime(quad, p))
            << i << ": (" << p.x << ", " << p.y << ") in " << quad[0].x << "," << quad[0].y << " " << quad[1].x << ","
            << quad[1].y << " " << quad[2].x << "," << quad[2].y << " " << quad[3].x << "," << quad[3].y;
    }
    // Corners that are not numbers fail every comparison in both.
    const Quad broken{glm::vec2(NAN, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(1.0f, 1.0f), glm::vec2(0.0f, NAN)};
    EXPECT_EQ(quadContains(broken, {0.5f, 0.5f}), evenOddOneEdgeAtATime(broken, {0.5f, 0.5f}));
}

TEST(Geometry, BarycentricWeightsOfCornersAndCentroid) {
    const glm::vec2 a(0, 0), b(4, 0), c(1, 3);
    struct Case {
        glm::vec2 p;
        glm::vec3 expected;
    };
    // The weights come in the order a, b, c. A corner has weight 1 for itself, and the midpoint of
    // b and c has none for a.
    const Case cases[] = {
        {b, {0, 1, 0}},
        {a, {1, 0, 0}},
        {c, {0, 0, 1}},
        {(a + b + c) / 3.0f, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f}},
        {(b + c) / 2.0f, {0, 0.5f, 0.5f}},
    };
    for (const auto& k : cases) {
        const glm::vec3 w = barycentric(k.p, a, b, c);
        EXPECT_NEAR(glm::distance(w, k.expected), 0.0f, 1e-5f) << w.x << "," << w.y << "," << w.z;
    }
}

TEST(Geometry, CellsInRectCoverTheRectangleWithinTheLimit) {
    struct Case {
        glm::vec2 min, max;
        glm::ivec2 step, limit;
        std::vector<glm::ivec2> expected;
    };
    // In the first row 5.5 goes down to 4 and 2 to 0, and the multiples of 4 up to (9, 6) follow,
    // with y running fastest. The limit is exclusive: with 8, the column at x = 8 drops out. The
    // order of the cells is part of the expected result.
    const Case cases[] = {
        {{5.5f, 2.0f}, {9.0f, 6.0f}, {4, 4}, {16, 16}, {{4, 0}, {4, 4}, {8, 0}, {8, 4}}},
        {{5.5f, 2.0f}, {9.0f, 6.0f}, {4, 4}, {8, 8}, {{4, 0}, {4, 4}}},
        {{5.5f, 2.0f}, {9.0f, 3.0f}, {4, 4}, {16, 16}, {{4, 0}, {8, 0}}},
        // Negative corners move toward zero and are then held at 0.
        {{-5.5f, -1.0f}, {3.0f, 3.0f}, {4, 4}, {16, 16}, {{0, 0}}},
        // Wholly past the limit: nothing.
        {{20.0f, 20.0f}, {30.0f, 30.0f}, {4, 4}, {16, 16}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellsInRect(c.min, c.max, c.step, c.limit), c.expected) << c.min.x << "," << c.max.x;
}

TEST(Geometry, DecodeOctahedralPointsUpAtTheCentre) {
    struct Case {
        glm::vec2 uv;
        glm::vec3 expected;
    };
    // The first part of uv runs left to right with 0.5 as the middle. At the edge points listed
    // here the height has dropped to 0, so those directions are level.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0, 1, 0}},
        {{1.0f, 0.5f}, {0.70710677f, 0, 0.70710677f}},
        {{0.0f, 0.5f}, {-0.70710677f, 0, -0.70710677f}},
        {{0.0f, 0.0f}, {0, 0, -1}},  // a corner folds onto the far side
    };
    for (const auto& c : cases) {
        const glm::vec3 v = decodeOctahedral(c.uv);
        // The length is checked on its own, so a result that points the right way but is not
        // normalised is reported as such.
        EXPECT_NEAR(glm::length(v), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(v, glm::normalize(c.expected)), 0.0f, 1e-5f) << c.uv.x << "," << c.uv.y;
    }
}

} // namespace
