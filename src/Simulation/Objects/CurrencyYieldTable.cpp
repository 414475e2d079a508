/*
 * Spreads short lists of biome and yield pairs into dense rows, one per currency, each indexed by
 * biome id. A lookup is therefore table[currency][biome], with zero wherever a list has no entry.
 * The lists are compile-time constants, and each call builds a fresh table that the caller owns.
 */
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
    {Biome::temperateForest, 0.7f}, {Biome::borealForest, 0.35f}, {Biome::jungle, 1.0f},
    {Biome::temperateGrassland, 0.5f}, {Biome::desertWoodland, 0.6f}, {Biome::mangrove, 0.225f},
    {Biome::desertScrub, 0.03f}, {Biome::swampForest, 0.85f}, {Biome::marsh, 0.45f}};
constexpr std::pair<int, float> wood[] = {{Biome::temperateForest, 0.55f}, {Biome::borealForest, 1.0f},
                                          {Biome::jungle, 0.4f},           {Biome::desertWoodland, 0.2f},
                                          {Biome::mangrove, 0.25f},        {Biome::swampForest, 0.5f}};
// Yields are amounts rather than shares, so they may exceed 1: a fully covered desertWoodland cell
// gives 2.0 labour.
constexpr std::pair<int, float> labour[] = {
    {Biome::temperateForest, 0.25f}, {Biome::borealForest, 0.05f}, {Biome::jungle, 0.15f},
    {Biome::temperateGrassland, 1.25f}, {Biome::desertWoodland, 2.0f}, {Biome::desertScrub, 0.1f},
    {Biome::swampForest, 1.25f}, {Biome::marsh, 0.1f}};
// Quarries and mines dig where no soil covers the rock.
constexpr std::pair<int, float> stone[] = {{Biome::bareRock, 1.0f}};
constexpr std::pair<int, float> iron[] = {{Biome::bareRock, 1.0f}};

} // namespace

std::vector<std::array<float, 16>> makeCurrencyYieldTable() {
    // The row width is written as a literal 16 here and in the header, so a new biome id must stop
    // the build until both are widened.
    static_assert(Biome::count == 16, "the table has a column per biome");
    // Rows start zeroed, so a currency without an assignment below yields nothing in any biome.
    std::vector<std::array<float, 16>> table(Currency::typeCount, std::array<float, 16>{});
    table[Currency::FOOD] = Biome::byBiome(food);
    table[Currency::WOOD] = Biome::byBiome(wood);
    table[Currency::LABOUR] = Biome::byBiome(labour);
    table[Currency::STONE] = Biome::byBiome(stone);
    table[Currency::IRON] = Biome::byBiome(iron);
    return table;
}

} // namespace Simulation::Objects
