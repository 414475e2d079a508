// The slopes the near ground's bump shading reads in place of four height
// reads: at each texel, the height `offset` before it less the height as far
// after it, along u (red) and v (green), read bilinearly from the repeating
// surface.
#include "Graphics/Terrain/LandSlopeTexture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

TEST(LandSlopes, EachTexelHoldsTheHeightBeforeItLessTheHeightAfterItAlongEachAxis) {
    constexpr int side = 8;
    // One raised texel at (0, 0) on level ground.
    std::vector<float> heights(side * side, 0.0f);
    heights[0] = 1.0f;
    const struct {
        const char* what;
        float offset; // in texture units; one texel is 1/8
        int x, y;
        float red, green;
    } cases[] = {
        {"a texel after the raised one along u", 1.0f / side, 1, 0, 1.0f, 0.0f},
        {"a texel before it, round the edge", 1.0f / side, side - 1, 0, -1.0f, 0.0f},
        {"a texel after it along v", 1.0f / side, 0, 1, 0.0f, 1.0f},
        {"a texel before it along v, round the edge", 1.0f / side, 0, side - 1, 0.0f, -1.0f},
        {"the raised texel itself, its neighbours level", 1.0f / side, 0, 0, 0.0f, 0.0f},
        {"half a texel either side reads half of it both ways", 0.5f / side, 0, 0, 0.0f, 0.0f},
        {"half a texel after it", 0.5f / side, 1, 0, 0.5f, 0.0f},
        {"far from it", 1.0f / side, 4, 4, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const std::vector<float> slopes = Graphics::Terrain::heightSlopes(heights, side, side, c.offset);
        ASSERT_EQ(slopes.size(), std::size_t(side * side * 2)) << c.what;
        const std::size_t at = (std::size_t(c.y) * side + std::size_t(c.x)) * 2;
        EXPECT_NEAR(slopes[at], c.red, 1e-5f) << c.what;
        EXPECT_NEAR(slopes[at + 1], c.green, 1e-5f) << c.what;
    }
}

} // namespace
