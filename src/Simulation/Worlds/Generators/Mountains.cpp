/*
 * Gives a cell's land height as the sum of a range that peaks near the middle column, ridges and
 * three octaves of noise.
 */
#include "Simulation/Worlds/Generators/Mountains.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Generator::WaterFormat Mountains::waterCell(const Config::Root& config, glm::ivec2 position) {
    const MapPoint p(config, position.x, position.y);
    const double q1 = p.noise(1200.5, 4);
    // With q1 at 0, rx 0.5 gives the peak of 256, rx 0.25 gives 128 and both edges give 0.
    const double t = 512.0 * (0.5 - std::abs(p.rx + 0.1 * p.rx * q1 - 0.5));
    const double ridge = 256.0 * std::abs(std::sin(position.x / 512.0));
    const float hills = octaveSum(p, {{10.5, 120.5, 1}, {200.5, 1200.5, 2}, {300.5, 3200.5, 3}});
    return landCell(static_cast<float>(2.0 * (ridge + hills + 2.0 * t * p.s - 50.0 * p.s)));
}

} // namespace Simulation::Worlds::Generators
