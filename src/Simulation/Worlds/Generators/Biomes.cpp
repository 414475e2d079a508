/*
 * Makes low, gently noisy land and paints it in sixteen equal stripes along x, biome 0 first.
 */
#include "Simulation/Worlds/Generators/Biomes.h"

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"
#include "Util/Random.h"

#include <algorithm>
#include <cmath>

namespace Simulation::Worlds::Generators {

Generator::WaterFormat Biomes::waterCell(const Config::Root& config, glm::ivec2 position) {
    Util::randomUnitFloat(); // drawn and unused, so later draws match older maps
    const MapPoint p(config, position.x, position.y);
    return landCell(static_cast<float>(32.0 + 50.5 * p.s * p.noise(420.5, 1)));
}

Generator::BiomeFormat Biomes::biomeCell(const Config::Root& config, glm::ivec2 position, const WaterFormat&) {
    // On a map 1600 units wide, x = 250 gives 2.5 and so biome 2. The inner clamp bounds the float
    // before the integer cast, which is undefined for values out of range.
    const float share = static_cast<float>(position.x) / static_cast<float>(config.setup.dimensions.x) * 16.0f;
    return singleBiomeCell(std::clamp(static_cast<int>(std::clamp(share, -1.0f, 16.0f)), 0, 15));
}

} // namespace Simulation::Worlds::Generators
