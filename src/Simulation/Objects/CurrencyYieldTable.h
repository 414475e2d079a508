#pragma once

#include <array>
#include <vector>

namespace Simulation::Objects {

// What a cell of each biome yields of each currency: 9 rows (currency types
// NOTHING to IRON) of 16 biome ids. Read by the currency producers and
// uploaded by the biomes manager for the shaders.
std::vector<std::array<float, 16>> makeCurrencyYieldTable();

} // namespace Simulation::Objects
