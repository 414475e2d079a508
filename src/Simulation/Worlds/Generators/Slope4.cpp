#include "Simulation/Worlds/Generators/Slope4.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Generator::WaterFormat Slope4::waterCell(const Config::Root& config, glm::ivec2 position) {
    const MapPoint p(config, position.x, position.y);
    const float scale = p.s * 0.1f * noiseAmount;
    const float ramp = bottomHeight + (topHeight - bottomHeight) * p.rx;
    // Without noise every term is zero; the noise's coordinates, divided by the
    // zero scale, would make them NaN instead.
    if (scale == 0.0f)
        return landCell(ramp);
    return landCell(octaveSum(
        p, ramp, {{4.5, 30.5, 13}, {10.5, 120.5, 1}, {30.5, 420.5, 1}, {100.5, 1200.5, 2}, {250.5, 3200.5, 3}},
        scale));
}

void Slope4::setParameters(float top, float bottom, float noise) {
    topHeight = top;
    bottomHeight = bottom;
    noiseAmount = noise;
}

} // namespace Simulation::Worlds::Generators
