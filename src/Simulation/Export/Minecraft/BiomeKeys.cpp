#include "Simulation/Export/Minecraft/BiomeKeys.h"

#include "Simulation/Data/Layers/BiomeIds.h"

#include <utility>

namespace Simulation::Export::Minecraft {

namespace {

namespace Biome = Simulation::Data::Layers::BiomeIds;

constexpr std::string_view nothing = "nothing";

// The theme's "oasis" has no biome of the game that is its own. The biomes
// the theme has no key of their own for take the nearest key it has: the
// cold ones its cold forest, the open waters its open wetland, the bare and
// burnt ground its desert.
constexpr std::pair<int, std::string_view> keys[] = {
    {Biome::temperateForest, "forest"},
    {Biome::borealForest, "taiga"},
    {Biome::jungle, "jungle"},
    {Biome::temperateGrassland, "grasslands"},
    {Biome::desertWoodland, "savanna"},
    {Biome::mangrove, "mangrove_swamp"},
    {Biome::desertScrub, "hot_desert"},
    {Biome::swampForest, "swamp"},
    {Biome::marsh, "marsh"},
    {Biome::tundra, "taiga"},
    {Biome::glacier, "taiga"},
    {Biome::ocean, "marsh"},
    {Biome::shallows, "marsh"},
    {Biome::lavaField, "hot_desert"},
    {Biome::bareRock, "hot_desert"},
    {Biome::barren, "hot_desert"},
};
constexpr auto keyOf = Biome::byBiome(keys, nothing);

constexpr std::pair<int, bool> grassed[] = {
    {Biome::temperateForest, true},
    {Biome::borealForest, true},
    {Biome::jungle, true},
};
constexpr auto grassOf = Biome::byBiome(grassed, false);

} // namespace

std::string_view themeKeyOf(int biome) { return Biome::valid(biome) ? keyOf[std::size_t(biome)] : nothing; }

bool grassesOver(int biome) { return Biome::valid(biome) && grassOf[std::size_t(biome)]; }

} // namespace Simulation::Export::Minecraft
