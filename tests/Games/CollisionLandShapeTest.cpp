// The shaping of the sandbox world's land: the slope bound lifts what falls
// away too steeply and leaves everything else, and the softening keeps a
// flat land flat.
#include "Games/Components/Sandbox/Collision/LandShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace Games::Components::Sandbox::Collision;

// Fills a grid from a formula of column and row, so that each case can state its land in one line.
HeightGrid gridOf(glm::ivec2 size, const std::function<float(int, int)>& height) {
    HeightGrid grid(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            grid.at({x, y}) = height(x, y);
    return grid;
}

TEST(CollisionLandShape, TheSlopeBoundLiftsOnlyWhatFallsAwayTooSteeply) {
    struct Case {
        const char* what;
        std::function<float(int, int)> land;
        glm::ivec2 probe;
        float expected; // at the probe, after the bound of 2 a cell
    };
    // The expected heights come down from the highest ground by 2 a cell of distance: three
    // columns from the spike 100 - 3 * 2 = 94, two diagonals away 100 - 2 * 2.83 = 94.34, five
    // columns before the cliff 50 - 5 * 2 = 40. The pit ends one cell below its rim, at 0 - 2 =
    // -2.
    const Case cases[] = {
        {"a spike spreads into a cone, diagonals a diagonal away",
         [](int x, int y) { return x == 10 && y == 10 ? 100.0f : 0.0f; }, {13, 10}, 94.0f},
        {"the cone's diagonal side", [](int x, int y) { return x == 10 && y == 10 ? 100.0f : 0.0f; }, {12, 12},
         100.0f - 2.0f * 2.0f * 1.41421356f},
        {"a pit is lifted to within the bound of its rim",
         [](int x, int y) { return x == 5 && y == 5 ? -100.0f : 0.0f; }, {5, 5}, -2.0f},
        {"and its rim is left where it was", [](int x, int y) { return x == 5 && y == 5 ? -100.0f : 0.0f; }, {6, 5},
         0.0f},
        {"a gentle slope is left as it is", [](int x, int) { return 1.5f * float(x); }, {7, 3}, 10.5f},
        {"a cliff becomes a slope down from its top", [](int x, int) { return x >= 10 ? 50.0f : 0.0f; }, {5, 8},
         40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeightGrid grid = gridOf({20, 20}, c.land);
        limitSlope(grid, 2.0f);
        EXPECT_NEAR(grid.at(c.probe), c.expected, 1e-3f);
        // The probe sees a single cell; this looks for a step over the bound anywhere in the grid,
        // with 1e-4 for float rounding.
        EXPECT_LE(steepestStep(grid), 2.0f + 1e-4f);
    }
}

TEST(CollisionLandShape, SofteningKeepsFlatLandFlatAndSpreadsAStep) {
    // The check covers the border cells too: a filter that took the outside of the grid for zero
    // would pull them below 7.
    HeightGrid flat = gridOf({16, 12}, [](int, int) { return 7.0f; });
    smoothHeights(flat, 3);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_NEAR(flat.at({x, y}), 7.0f, 1e-4f);

    // The jump of 30 lies between columns 15 and 16, far enough from both ends that columns 0 and
    // 31 must keep their heights.
    HeightGrid step = gridOf({32, 4}, [](int x, int) { return x >= 16 ? 30.0f : 0.0f; });
    smoothHeights(step, 2);
    EXPECT_NEAR(step.at({0, 1}), 0.0f, 1e-4f);
    EXPECT_NEAR(step.at({31, 1}), 30.0f, 1e-4f);
    // No pair of neighbours may keep half of the jump, 15, or more.
    EXPECT_LT(steepestStep(step), 30.0f / 2.0f);
    for (int x = 1; x < 32; ++x)
        EXPECT_GE(step.at({x, 2}), step.at({x - 1, 2})) << "still rising at " << x;
}

} // namespace
