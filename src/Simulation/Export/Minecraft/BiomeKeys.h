#pragma once

#include <string_view>

namespace Simulation::Export::Minecraft {

// The export theme's key for a biome of the game ("nothing" for the biomes
// the theme gives no plants and a plain Minecraft biome), by the game's
// biome list; an id outside the list is "nothing" too.
std::string_view themeKeyOf(int biome);

// Whether grass covers every soil column whose first biome this is, whatever
// the cell's coverages say: the forests' floors.
bool grassesOver(int biome);

} // namespace Simulation::Export::Minecraft
