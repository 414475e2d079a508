/*
 * Takes heights and offsets through real GPU layers into a HeightCache and checks that a query at
 * a moved grid corner gives that corner's own height. This ties the cache to the row formats the
 * layers read back, where HeightCacheTest fills the arrays by hand.
 */
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Simulation/Tools/HeightCache.h"
#include "Simulation/Data/WaterWorld.h"
#include "Support/GLTest.h"

namespace {

using namespace Simulation::Data;
using Simulation::Tools::HeightCache;

class HeightCacheLayersTest : public GLTest {};

TEST_F(HeightCacheLayersTest, RowsReadBackFromTheWorldsLayersGiveEachCornerItsLandHeight) {
    const glm::ivec2 size(64, 64);
    WaterWorldSupport::WaterWorld world(size);
    auto land = [](glm::ivec2 p) { return float(p.x % 7) * 0.5f + float(p.y) * 0.25f; };
    world.write([&](glm::ivec2 p) {
        WaterWorldSupport::Cell cell;
        cell.land = land(p);
        cell.water = 0.5f;
        return cell;
    });
    // Shifts x by -0.1, 0 or 0.1 and y by 0 or 0.1; point (5, 3) moves to (5.1, 3.1).
    auto offsetOf = [](glm::ivec2 p) { return glm::vec2(float(p.x % 3) * 0.1f - 0.1f, float(p.y % 2) * 0.1f); };
    Layers::WaterOffset offsetLayer(size, {0, 0}, 1);
    Array2D<std::array<float, 4>> offsetCells(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::vec2 o = offsetOf({x, y});
            // The third value is the flip flag, set here in a checkerboard so both diagonals are
            // used.
            offsetCells.at({x, y}) = {o.x, o.y, float((x + y) % 2), 0.0f};
        }
    offsetLayer.write(offsetCells);

    HeightCache cache(size, 1);
    cache.setHeights(Array2D<Layers::WaterRow0>(world.water->readRow(0)));
    cache.setOffsets(Array2D<Layers::WaterOffsetFormat>(offsetLayer.readRow(0)));
    ASSERT_TRUE(Simulation::Tools::DisplaySettings::instance().useWaterOffset);

    // The border is left out because an offset can move its corners outside the grid.
    for (int y = 1; y < size.y - 1; ++y)
        for (int x = 1; x < size.x - 1; ++x) {
            const glm::vec2 corner = glm::vec2(x, y) + offsetOf({x, y});
            ASSERT_NEAR(cache.height(corner, 0), land({x, y}), 1e-3f) << x << "," << y;
            ASSERT_NEAR(cache.height(corner, 1), land({x, y}) + 0.5f, 1e-3f) << x << "," << y;
        }
}

} // namespace
