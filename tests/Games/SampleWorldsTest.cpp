// The sample worlds the build writes for the sandbox page: the island sample
// starts with its sea, the water standing level over the low land.
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace Saves = Simulation::Worlds::Serialisation;
namespace Water = Simulation::Data::Layers::Layout::Water;

// Sorts the cells into wet and dry in one pass, then judges the sea by the extremes of each group.
TEST(SampleWorlds, TheIslandStartsWithItsSeaStandingLevelOverTheLowLand) {
    const auto path = std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "samples" / "island.dhs";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const auto file = Saves::load(path, Saves::ReadMode::Full);
    const auto& world = file.world;
    ASSERT_TRUE(world.waterHeights.hasData && world.landHeights.hasData);
    int wet = 0;
    // The limits start beyond any real height, so the first cell of a group replaces them. A group
    // without cells would leave them unchanged, but the bounds on the share below already fail
    // then.
    float lowestSurface = 1e30f, highestSurface = -1e30f, highestWetLand = -1e30f, lowestDryLand = 1e30f;
    for (int y = 0; y < world.dimensions.y; ++y)
        for (int x = 0; x < world.dimensions.x; ++x) {
            const float land = world.landHeights.at({x, y});
            const float depth = world.waterHeights.at({x, y});
            // A film of water up to dryDepth counts as dry. For wet cells the surface is land plus
            // depth: land at -30 under 30 of water and land at -5 under 5 both give 0, one level.
            if (depth > Water::dryDepth) {
                ++wet;
                lowestSurface = std::min(lowestSurface, land + depth);
                highestSurface = std::max(highestSurface, land + depth);
                highestWetLand = std::max(highestWetLand, land);
            } else {
                lowestDryLand = std::min(lowestDryLand, land);
            }
        }
    const float share = float(wet) / float(world.dimensions.x * world.dimensions.y);
    std::fprintf(stderr, "sea share %.3f, surface %.2f to %.2f\n", share, lowestSurface, highestSurface);
    EXPECT_GT(share, 0.3f);
    EXPECT_LT(share, 0.6f) << "islands, not a sea alone";
    EXPECT_NEAR(lowestSurface, highestSurface, 0.01f) << "one sea level";
    EXPECT_LE(highestWetLand, lowestDryLand) << "the sea covers the low land only";
}

} // namespace
