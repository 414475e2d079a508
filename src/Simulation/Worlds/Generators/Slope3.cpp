/*
 * Gives a height in proportion to the map's width, lowest at the middle row: at ry 0.5 a map 1000
 * wide runs from -50 at rx 0 towards 50.
 */
#include "Simulation/Worlds/Generators/Slope3.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Generator::WaterFormat Slope3::waterCell(const Config::Root& config, glm::ivec2 position) {
    const MapPoint p(config, position.x, position.y);
    const double w = p.width;
    return landCell(static_cast<float>(0.05 * w * std::abs(0.5 - p.ry) + 0.1 * w * p.rx - 0.05 * w));
}

} // namespace Simulation::Worlds::Generators
