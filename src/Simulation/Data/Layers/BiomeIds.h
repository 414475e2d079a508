#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <string_view>

// The biomes a cell of the "biome" layer can hold, by name and id: the id
// the biome pass writes, the position in the biome definitions (biomes.txt
// lists them in this order), and the index of every table that gives a biome
// a meaning (yields, export keys, palettes, labels). Those tables are written
// against the names below, never against bare numbers, so a biome moved here
// moves for all of them. The shaders receive the same ids through the
// generated include "generated/biome_ids.glsl" (BiomeIdsGlsl.h writes it).
namespace Simulation::Data::Layers::BiomeIds {

inline constexpr int ocean = 0;
inline constexpr int shallows = 1;
inline constexpr int glacier = 2;
inline constexpr int lavaField = 3;
inline constexpr int bareRock = 4;
inline constexpr int desertScrub = 5;
inline constexpr int desertWoodland = 6;
inline constexpr int tundra = 7;
inline constexpr int borealForest = 8;
inline constexpr int temperateGrassland = 9;
inline constexpr int temperateForest = 10;
inline constexpr int jungle = 11;
inline constexpr int mangrove = 12;
inline constexpr int swampForest = 13;
inline constexpr int marsh = 14;
// What is left where no other biome scores: the pass's fallback.
inline constexpr int barren = 15;
inline constexpr int count = 16;

// The plant kinds whose growth the biome pass counts, one a channel of the
// "additional" layer in this order.
namespace Kind {
inline constexpr int none = -1;
inline constexpr int temperateForest = 0;
inline constexpr int temperateGrass = 1;
inline constexpr int jungleForest = 2;
inline constexpr int borealForest = 3;
inline constexpr int tundraGrass = 4;
inline constexpr int mangroveForest = 5;
inline constexpr int swampForest = 6;
inline constexpr int swampGrass = 7;
inline constexpr int desertForest = 8;
inline constexpr int desertGrass = 9;
inline constexpr int count = 10;
} // namespace Kind

inline constexpr std::array<std::string_view, Kind::count> kindNames{
    "temperateForest", "temperateGrass", "jungleForest", "borealForest", "tundraGrass",
    "mangroveForest",  "swampForest",    "swampGrass",   "desertForest", "desertGrass"};

// The rows of the biome palette image (images/biomes/palette.png), whose
// column is the biome id: the colours the land and the plants are tinted by.
namespace PaletteRow {
inline constexpr int ground = 0;
inline constexpr int grass = 1;
inline constexpr int trees = 2;
inline constexpr int shrubs = 3;
inline constexpr int count = 4;
} // namespace PaletteRow

struct Named {
    std::string_view name; // as biomes.txt and the biome definitions spell it
    int id;
    int kind; // its plant kind, or Kind::none
};

inline constexpr std::array<Named, count> all{{
    {"ocean", ocean, Kind::none},
    {"shallows", shallows, Kind::none},
    {"glacier", glacier, Kind::none},
    {"lava_field", lavaField, Kind::none},
    {"bare_rock", bareRock, Kind::none},
    {"desert_scrub", desertScrub, Kind::desertGrass},
    {"desert_woodland", desertWoodland, Kind::desertForest},
    {"tundra", tundra, Kind::tundraGrass},
    {"boreal_forest", borealForest, Kind::borealForest},
    {"temperate_grassland", temperateGrassland, Kind::temperateGrass},
    {"temperate_forest", temperateForest, Kind::temperateForest},
    {"jungle", jungle, Kind::jungleForest},
    {"mangrove", mangrove, Kind::mangroveForest},
    {"swamp_forest", swampForest, Kind::swampForest},
    {"marsh", marsh, Kind::swampGrass},
    {"barren", barren, Kind::none},
}};

// Each biome at its own id, so the list can be indexed by id.
constexpr bool inIdOrder() {
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].id != int(i))
            return false;
    return true;
}
static_assert(inIdOrder(), "the biome list is kept in id order");

constexpr bool valid(int id) { return id >= 0 && id < count; }

// "unknown" for an id outside the list.
constexpr std::string_view nameOf(int id) { return valid(id) ? all[std::size_t(id)].name : "unknown"; }

constexpr std::optional<int> idOf(std::string_view name) {
    for (const Named& biome : all)
        if (biome.name == name)
            return biome.id;
    return std::nullopt;
}

// Ids travel in 8-bit channels as id / 255. Read back as a float, the byte
// is the nearest whole number: truncating could land a hair below it.
constexpr float stored(int id) { return float(id) / 255.0f; }
constexpr int fromStored(float value) {
    const float scaled = value * 255.0f + 0.5f;
    return scaled < 0.0f ? -1 : int(scaled);
}

// A table of values by biome, filled from (biome, value) pairs; biomes left
// out hold `otherwise`.
template <typename T, std::size_t N>
constexpr std::array<T, count> byBiome(const std::pair<int, T> (&entries)[N], T otherwise = T{}) {
    std::array<T, count> table{};
    table.fill(otherwise);
    for (const auto& [id, value] : entries)
        table[std::size_t(id)] = value;
    return table;
}

} // namespace Simulation::Data::Layers::BiomeIds
