/*
 * Lays out fixed heights by cell and random mesh offsets by map position, with one biome
 * everywhere.
 */
#include "Simulation/Worlds/Generators/RasterTest.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"
#include "Util/Random.h"
#include "Util/Scale.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Generator::WaterFormat RasterTest::waterCell(const Config::Root& config, glm::ivec2 position) {
    const glm::ivec2 c = Util::Scale::divide(position, config.setup.resolution);
    WaterFormat cell = landCell(16.0f);
    namespace Water = Data::Layers::Layout::Water;
    // Two cells side by side keep the stream joined by sides and not just corners: at c.y = 3 they
    // are x = 3 and x = 2.
    if (c.x == c.y || c.x == c.y - 1) {
        cell.values[Water::landHeight.element] = 8.0f;
        cell.values[Water::waterDepth.element] = 1.0f;
    }
    if (c == glm::ivec2(6, 1))
        cell.values[Water::landHeight.element] = 32.0f;
    return cell;
}

// Each position draws from its own seed, so the offsets do not depend on the
// order the cells are visited in.
Generator::WaterOffsetFormat RasterTest::waterOffsetCell(glm::ivec2 position) {
    // This reseeds the engine that other generators draw from too, so later draws follow from the
    // last position visited.
    Util::reseedRandomEngine(static_cast<std::uint32_t>(position.x) * 127u + static_cast<std::uint32_t>(position.y) * 33u);
    namespace Offset = Data::Layers::Layout::WaterOffset;
    WaterOffsetFormat cell;
    // These are map units, not cells: 16 equals the stream's second diagonal where a cell is 16
    // units wide.
    if (position.x == position.y || position.x == position.y - 16) {
        cell.values[Offset::offsetX.element] = 0.8f * Util::randomUnitFloat() - 0.4f;
        cell.values[Offset::offsetY.element] = 0.8f * Util::randomUnitFloat() - 0.4f;
    }
    cell.values[Offset::unused.element] = 1.0f;
    return cell;
}

Generator::BiomeFormat RasterTest::biomeCell(const Config::Root&, glm::ivec2, const WaterFormat&) {
    return singleBiomeCell(15);
}

} // namespace Simulation::Worlds::Generators
