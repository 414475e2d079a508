#include "Simulation/Objects/CurrencyYieldTable.h"

#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Objects/Components/Currency.h"

#include <utility>

namespace Simulation::Objects {

namespace {

namespace Biome = Data::Layers::BiomeIds;
using Components::Currency;

// What a fully covered cell of each biome gives its harvester; a biome left
// out of a row gives nothing of that currency.
constexpr std::pair<int, float> food[] = {
    {Biome::temperateGrassland, 0.7f}, {Biome::temperateForest, 0.35f}, {Biome::desertWoodland, 0.7f},
    {Biome::jungle, 0.5f},             {Biome::mangrove, 0.6f},         {Biome::borealForest, 0.225f},
    {Biome::desertScrub, 0.03f},       {Biome::shallows, 0.85f},        {Biome::marsh, 0.45f}};
constexpr std::pair<int, float> wood[] = {{Biome::temperateGrassland, 0.55f}, {Biome::temperateForest, 1.0f},
                                          {Biome::desertWoodland, 0.5f},      {Biome::mangrove, 0.2f},
                                          {Biome::borealForest, 0.25f},       {Biome::shallows, 0.5f}};
constexpr std::pair<int, float> labour[] = {
    {Biome::temperateGrassland, 0.25f}, {Biome::temperateForest, 0.05f}, {Biome::desertWoodland, 0.5f},
    {Biome::jungle, 1.25f},             {Biome::mangrove, 2.0f},         {Biome::desertScrub, 0.1f},
    {Biome::shallows, 1.25f},           {Biome::marsh, 0.1f}};
constexpr std::pair<int, float> stone[] = {{Biome::swampForest, 1.0f}};
constexpr std::pair<int, float> iron[] = {{Biome::swampForest, 1.0f}};

} // namespace

std::vector<std::array<float, 16>> makeCurrencyYieldTable() {
    static_assert(Biome::count == 16, "the table has a column per biome");
    std::vector<std::array<float, 16>> table(Currency::typeCount, std::array<float, 16>{});
    table[Currency::FOOD] = Biome::byBiome(food);
    table[Currency::WOOD] = Biome::byBiome(wood);
    table[Currency::LABOUR] = Biome::byBiome(labour);
    table[Currency::STONE] = Biome::byBiome(stone);
    table[Currency::IRON] = Biome::byBiome(iron);
    return table;
}

} // namespace Simulation::Objects
