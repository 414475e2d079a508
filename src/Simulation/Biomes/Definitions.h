#pragma once

#include "Simulation/Biomes/BiomeDefinition.h"
#include "Simulation/Biomes/PlantDefinition.h"

#include <vector>

namespace Simulation::Biomes {

// The biomes manager's definition set; the biome debug page copies it whole
// to keep and restore a state.
struct Definitions {
    std::vector<BiomeDefinition> biomes;
    std::vector<PlantDefinition> plants;
};

} // namespace Simulation::Biomes
