/*
 * Makes land from three octaves of noise and a constant lift, with no term for the map's centre or
 * edges.
 */
#include "Simulation/Worlds/Generators/Islands.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Generator::WaterFormat Islands::waterCell(const Config::Root& config, glm::ivec2 position) {
    const MapPoint p(config, position.x, position.y);
    const float hills = octaveSum(p, {{10.5, 120.5, 0}, {100.5, 1200.5, 1}, {500.5, 3200.5, 2}});
    // Doubling stretches heights but leaves the zero line alone: land is above zero where hills
    // exceeds -100 * s.
    return landCell(static_cast<float>(2.0 * (hills + 100.0 * p.s)));
}

} // namespace Simulation::Worlds::Generators
