#pragma once

#include "Simulation/Data/Array2D.h"

#include <array>

namespace Simulation::Data::Layers::Biomes {

// One biome row, converted.
struct BiomePoint {
    std::array<float, 4> values{};
};

// The biome layer's twelve channels in channel order; ids are stored as id / 255.
struct BiomeFormat {
    std::array<float, 12> values{};

    // The three RGBA8 rows of a cell read back as 12 bytes, each to b / 255.
    static Array2D<BiomeFormat> convert(const Array2DGeneric& source);
    // One RGBA8 row read back as 4 bytes, each to b / 255.
    static Array2D<BiomePoint> convertRow(const Array2DGeneric& source);
};

// Biome row 2 read back raw: grass colour, grass coverage, shrubs colour, marsh coverage.
struct BiomeGrassFormat {
    std::array<unsigned char, 4> values{};
};

struct AdditionalFormat {
    std::array<unsigned int, 16> values{};
};

// One additional row read back raw.
struct AdditionalRow {
    std::array<unsigned int, 4> values{};
};

static_assert(sizeof(BiomeFormat) == 48);
static_assert(sizeof(BiomePoint) == 16);
static_assert(sizeof(BiomeGrassFormat) == 4);
static_assert(sizeof(AdditionalFormat) == 64);
static_assert(sizeof(AdditionalRow) == 16);

} // namespace Simulation::Data::Layers::Biomes
