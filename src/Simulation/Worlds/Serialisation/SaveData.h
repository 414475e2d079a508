#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Platform/Entities/Registry.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace Simulation::Worlds {
class World;
}

namespace Simulation::Worlds::Serialisation {

// A world as a save holds it: its size, the configuration values a save keeps
// and one grid per saved quantity. A grid without data stands for one the file
// did not hold. A plain value: copies copy every grid.
class SaveData {
public:
    using FloatArray = Data::Array2D<float>;
    using UintArray = Data::Array2D<unsigned int>;

    struct Biome {
        FloatArray id;
        FloatArray coverage;
        FloatArray treesColour;
        FloatArray underlayColour;
    };

    // Worlds larger than this a side are refused when read: it keeps cells x 4
    // bytes within the 32-bit length a layer array states, and map units (cells
    // x 16) within an int.
    static constexpr int maxSide = 16384;

    // The resolution every grid read from a file gets: the configuration's
    // highest resolution setting.
    static constexpr std::int32_t savedResolution = 16;

    SaveData() = default;
    SaveData(const SaveData& other);
    SaveData& operator=(const SaveData& other);
    SaveData(SaveData&&) noexcept = default;
    SaveData& operator=(SaveData&&) noexcept = default;

    // The record of a running world's current layers (main thread: reads the GPU).
    static SaveData fromWorld(World& world);

    // The bytes of one cell of every grid a save may hold.
    static std::uint64_t largestCellBytes();

    // Gives every float grid the file did not hold its default; the additional
    // biome channels stay without data.
    void fillMissing();
    // A grid without data becomes one of `dimensions` cells all holding value.
    void fillArray(FloatArray& array, float value) const;

    glm::ivec2 dimensions{0, 0};
    std::int32_t resolution = 0;
    std::array<std::int32_t, 8> rainfallValues{};
    std::int32_t yearsPerCycle = 0;
    float displayYearsElapsed = 0;
    std::int32_t displaySeason = 0;
    double gameYearsElapsed = 0;
    std::array<float, 4> sealevelMeanTemperatureCelsiusPoints{};
    float annualTemperatureVariationCelsius = 0;
    std::string name;
    float globalRainfallModifier = 0;
    bool rainfallAdvancedMode = false;
    // The player had stopped the world when it was saved; saves of older
    // builds lack it and load running.
    bool paused = false;

    FloatArray landHeights, waterHeights, flow0, flow1, flow2, flow3, groundWater, sediment, floodSediment, floodHeight,
        offsetX, offsetY, flipTriangles, dirtDepth, rockType, rockDepth;
    std::array<FloatArray, 4> rockLayers;
    std::array<Biome, 2> biomes;
    // The biome layer's row 2 by its own names. Saves keep the grass colour
    // under the key "grassCoverage" and the coverage under "grassColour" (the
    // keys are the file format; WorldRecord maps them).
    FloatArray grassColour, grassCoverage, shrubsColour, marshCoverage;
    std::array<UintArray, 16> biomeAdditional;
    std::array<FloatArray, 8> rainfallArrays;
    FloatArray ice, iceSediment, iceDisplayHeight;
    // The lava layer's sixteen channels in channel order. Optional: saves of
    // older builds lack them, and a world loaded from those starts without
    // lava. All sixteen hold data or none does.
    std::array<FloatArray, 16> lava;

    Entities::Registry registry;

    // Every float grid with its default, in the order fillMissing fills them
    // (the rock-layer words as float bits).
    template <typename Visit>
    void forEachFloatArray(Visit visit);
};

// Which saved grid holds which value of a layer's cells, for the writer that
// fills a save from a world and the generator that makes a world from it.
struct SavedGrid {
    SaveData::FloatArray SaveData::*grid;
    Data::Layers::Layout::Channel channel;
};

inline constexpr std::array<SavedGrid, 10> savedWaterGrids{{
    {&SaveData::landHeights, Data::Layers::Layout::Water::landHeight},
    {&SaveData::waterHeights, Data::Layers::Layout::Water::waterDepth},
    {&SaveData::flow0, Data::Layers::Layout::Water::flows0},
    {&SaveData::flow1, Data::Layers::Layout::Water::flows1},
    {&SaveData::flow2, Data::Layers::Layout::Water::flows2},
    {&SaveData::flow3, Data::Layers::Layout::Water::flows3},
    {&SaveData::groundWater, Data::Layers::Layout::Water::groundWater},
    {&SaveData::floodSediment, Data::Layers::Layout::Water::floodSediment},
    {&SaveData::sediment, Data::Layers::Layout::Water::sediment},
    {&SaveData::floodHeight, Data::Layers::Layout::Water::floodHeight},
}};

inline constexpr std::array<SavedGrid, 3> savedOffsetGrids{{
    {&SaveData::offsetX, Data::Layers::Layout::WaterOffset::offsetX},
    {&SaveData::offsetY, Data::Layers::Layout::WaterOffset::offsetY},
    {&SaveData::flipTriangles, Data::Layers::Layout::WaterOffset::flipTriangles},
}};

// The rock row 0 values; the packed words go bit for bit into rockLayers.
inline constexpr std::array<SavedGrid, 3> savedRockGrids{{
    {&SaveData::dirtDepth, Data::Layers::Layout::Rock::dirtDepth},
    {&SaveData::rockType, Data::Layers::Layout::Rock::rockType},
    {&SaveData::rockDepth, Data::Layers::Layout::Rock::rockDepth},
}};

// The four rock-layer words of a cell a save does not describe, as float bits.
const std::array<float, 4>& defaultRockLayers();

template <typename Visit>
void SaveData::forEachFloatArray(Visit visit) {
    const auto& rock = defaultRockLayers();
    visit(landHeights, 32.0f);
    for (auto* array : {&waterHeights, &flow0, &flow1, &flow2, &flow3, &groundWater, &floodSediment, &floodHeight,
                        &sediment, &offsetX, &offsetY, &flipTriangles})
        visit(*array, 0.0f);
    visit(dirtDepth, 16.0f);
    visit(rockType, 2.0f);
    visit(rockDepth, 4096.0f);
    for (int i = 0; i < 4; ++i)
        visit(rockLayers[i], rock[i]);
    const float ids[2] = {Data::Layers::BiomeIds::stored(Data::Layers::BiomeIds::bareRock),
                          Data::Layers::BiomeIds::stored(Data::Layers::BiomeIds::barren)};
    const float coverages[2] = {1.0f, 0.0f};
    for (int i = 0; i < 2; ++i) {
        visit(biomes[i].id, ids[i]);
        visit(biomes[i].coverage, coverages[i]);
        visit(biomes[i].treesColour, 0.0f);
        visit(biomes[i].underlayColour, 0.0f);
    }
    // The defaults belong to the saved keys: "grassCoverage" (the colour) 1.0,
    // "grassColour" (the coverage) 0.
    visit(grassColour, 1.0f);
    visit(grassCoverage, 0.0f);
    visit(shrubsColour, 0.0f);
    visit(marshCoverage, 0.0f);
    visit(ice, 0.0f);
    visit(iceDisplayHeight, -4.0f);
    visit(iceSediment, 0.0f);
    for (auto& array : rainfallArrays)
        visit(array, 0.1f);
}

} // namespace Simulation::Worlds::Serialisation
