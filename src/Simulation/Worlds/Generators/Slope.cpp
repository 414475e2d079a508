#include "Simulation/Worlds/Generators/Slope.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/SlopeHills.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Slope::Slope() { generatesIce = true; }

float slopeHills(const MapPoint& p) {
    return octaveSum(p, {{4.5, 30.5, 13}, {10.5, 120.5, 1}, {30.5, 420.5, 1}, {100.5, 1200.5, 2}, {250.5, 3200.5, 3}});
}

Generator::WaterFormat Slope::waterCell(const Config::Root& config, glm::ivec2 position) {
    const MapPoint p(config, position.x, position.y);
    const double q1 = p.noise(1200.5, 4);
    const double u = 1024.0 * (p.rx + 0.1 * p.rx * q1);
    const double height = slopeHills(p) + 2.0 * u * p.s + 800.0 * p.s * std::abs(0.5 - p.ry + 0.1 * q1) - 650.0 * p.s;
    return landCell(static_cast<float>(height));
}

// The coast starts without ice, but says so itself so that its ice is never
// taken from elsewhere.
Generator::IceFormat Slope::iceCell(const Config::Root&, glm::ivec2) { return {}; }

} // namespace Simulation::Worlds::Generators
