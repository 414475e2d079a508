#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// Level land of one biome, for measuring the display.
class DisplayPerformanceTest : public Generator {
public:
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
    BiomeFormat biomeCell(const Config::Root& config, glm::ivec2 position, const WaterFormat& water) override;
};

} // namespace Simulation::Worlds::Generators
