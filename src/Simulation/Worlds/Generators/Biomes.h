#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

namespace Simulation::Worlds::Generators {

// Gentle land striped with the sixteen biomes across the map, to see them side by side.
class Biomes : public Generator {
public:
    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
    BiomeFormat biomeCell(const Config::Root& config, glm::ivec2 position, const WaterFormat& water) override;
};

} // namespace Simulation::Worlds::Generators
