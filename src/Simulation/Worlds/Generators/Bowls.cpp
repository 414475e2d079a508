/*
 * Adds a basin-shaped term to three octaves of noise to give the land height; the other layers use
 * Generator's defaults.
 */
#include "Simulation/Worlds/Generators/Bowls.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Generator::WaterFormat Bowls::waterCell(const Config::Root& config, glm::ivec2 position) {
    const MapPoint p(config, position.x, position.y);
    const float hills = octaveSum(p, {{10.5, 120.5, 1}, {100.5, 1200.5, 2}, {550.5, 3200.5, 3}});
    // Zero where rx and ry are both 0.5, rising linearly to 2000 * s where each is 0 or 1.
    const double bowl = 2000.0 * p.s * (std::abs(p.rx - 0.5) + std::abs(p.ry - 0.5));
    return landCell(static_cast<float>(2.0 * (hills + bowl - 250.0 * p.s)));
}

} // namespace Simulation::Worlds::Generators
