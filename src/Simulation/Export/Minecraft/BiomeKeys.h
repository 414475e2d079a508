#pragma once

#include <string_view>

namespace Simulation::Export::Minecraft {

// The export theme's key for a biome of the game, by the game's biome list:
// its own key, or the nearest the theme has; an id outside the list is
// "nothing", the theme's plain biome without plants.
std::string_view themeKeyOf(int biome);

// Whether grass covers every soil column whose first biome this is, whatever
// the cell's coverages say: the forests' floors.
bool grassesOver(int biome);

} // namespace Simulation::Export::Minecraft
