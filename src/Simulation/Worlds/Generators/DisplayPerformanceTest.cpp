/*
 * Gives each cell the same height and the same biome, 0, so neither configuration nor position
 * affects the result.
 */
#include "Simulation/Worlds/Generators/DisplayPerformanceTest.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"
#include "Util/Random.h"

#include <cmath>

namespace Simulation::Worlds::Generators {

Generator::WaterFormat DisplayPerformanceTest::waterCell(const Config::Root&, glm::ivec2) {
    Util::randomUnitFloat(); // drawn and unused, as the striped map does
    // The height is fixed rather than scaled by the configuration.
    return landCell(10.0f);
}

Generator::BiomeFormat DisplayPerformanceTest::biomeCell(const Config::Root&, glm::ivec2, const WaterFormat&) {
    return singleBiomeCell(0);
}

} // namespace Simulation::Worlds::Generators
