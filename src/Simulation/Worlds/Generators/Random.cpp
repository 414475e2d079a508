/*
 * Draws heights and offsets from the one engine that Util::Random shares, so the map repeats only
 * while the cells are asked for in the same order and nothing else draws in between.
 */
#include "Simulation/Worlds/Generators/Random.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"
#include "Util/Random.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

// Reseeded so that two such maps come out the same.
Random::Random() { Util::reseedRandomEngine(13); }

Generator::WaterFormat Random::waterCell(const Config::Root&, glm::ivec2) {
    return landCell(32.0f * Util::randomUnitFloat());
}

Generator::WaterOffsetFormat Random::waterOffsetCell(glm::ivec2) {
    namespace Offset = Data::Layers::Layout::WaterOffset;
    WaterOffsetFormat cell;
    // x is drawn before y; swapping them would give another map.
    cell.values[Offset::offsetX.element] = 0.5f * Util::randomUnitFloat();
    cell.values[Offset::offsetY.element] = 0.5f * Util::randomUnitFloat();
    return cell;
}

} // namespace Simulation::Worlds::Generators
