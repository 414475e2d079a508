#pragma once

#include "Simulation/Data/Array2D.h"

#include <array>

// The CPU cells of the layers: what generators write into a layer and what
// read-back delivers. A cell written into a layer holds the source values of
// all of the layer's rows back to back in row order, in channel order.
namespace Simulation::Data::Layers {

// The water layer's four rows, 16 channels.
struct WaterFormat {
    std::array<float, 16> values{};
};

struct WaterOffsetFormat {
    std::array<float, 4> values{};
};

// Row 0 of the water layer as read back.
struct WaterRow0 {
    std::array<float, 4> values{};
};

struct LavaFormat {
    std::array<float, 16> values{};
};

struct FloodFormat {
    std::array<float, 4> values{};
};

// Row 0's four floats, then row 1's four packed words as float bit patterns.
struct RockPropertiesFormat {
    std::array<float, 8> values{};
};

// Rows 0 (four values), 1 (two) and 2 (two).
struct IceFormat {
    std::array<float, 8> values{};

    // Copies the six floats and turns the two bytes of row 2 into b / 255.
    static Array2D<IceFormat> convert(const Array2DGeneric& source);
};

// One cell of the ice layer's three rows as their texels lie in memory.
#pragma pack(push, 1)
struct IceFormatGPU {
    float row0[4];
    float row1[2];
    unsigned char row2[2];
};
#pragma pack(pop)

struct IceRow0Format {
    std::array<float, 4> values{};
};

struct IceRow1Format {
    std::array<float, 2> values{};
};

// The ice-activation texel as read back.
struct IceActivationFormat {
    std::array<unsigned char, 2> values{};
};

// The two floats the ice-activation row is written from.
struct IceActivationWriteFormat {
    std::array<float, 2> values{};
};

// "season1" to "season8", "totalRainfall", "unused1".
struct RainfallFormat {
    std::array<float, 10> values{};

    // One RGBA16 season row read back (four 16-bit values) to value / 65535.
    static Array2D<std::array<float, 4>> convertSeasonRow(const Array2DGeneric& source);
};

struct CollisionFormat {
    std::array<float, 12> values{};
};

static_assert(sizeof(WaterFormat) == 64);
static_assert(sizeof(WaterOffsetFormat) == 16);
static_assert(sizeof(WaterRow0) == 16);
static_assert(sizeof(LavaFormat) == 64);
static_assert(sizeof(FloodFormat) == 16);
static_assert(sizeof(RockPropertiesFormat) == 32);
static_assert(sizeof(IceFormat) == 32);
static_assert(sizeof(IceFormatGPU) == 26);
static_assert(sizeof(IceRow0Format) == 16);
static_assert(sizeof(IceRow1Format) == 8);
static_assert(sizeof(IceActivationFormat) == 2);
static_assert(sizeof(IceActivationWriteFormat) == 8);
static_assert(sizeof(RainfallFormat) == 40);
static_assert(sizeof(CollisionFormat) == 48);

} // namespace Simulation::Data::Layers
