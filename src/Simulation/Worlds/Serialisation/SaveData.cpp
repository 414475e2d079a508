/*
 * Copies a save record grid by grid, gives missing grids their defaults and works out the bytes
 * one cell of a full record takes. Copy construction goes through the assignment operator, which
 * clones the grids in pairs. Filling and sizing share the header's forEachFloatArray, so a float
 * grid added there is both filled and counted. Filled grids take their size from the record, so
 * dimensions and resolution must be set first.
 */
#include "Simulation/Worlds/Serialisation/SaveData.h"

#include "Simulation/Data/Layers/RockProperties.h"

#include <bit>

namespace Simulation::Worlds::Serialisation {

namespace {

template <typename T>
Data::Array2D<T> copyOf(const Data::Array2D<T>& array) {
    return Data::Array2D<T>(array.clone());
}

// Every grid of the record beside its counterpart in another.
template <typename Visit>
void zipArrays(SaveData& target, const SaveData& source, Visit visit) {
    // A grid missing from these lists is passed over by a copy: the target keeps what it had and
    // nothing reports it. The braced list needs a single member type, so the unsigned
    // biomeAdditional grids have their own loop.
    for (auto member : {&SaveData::landHeights, &SaveData::waterHeights, &SaveData::flow0, &SaveData::flow1,
                        &SaveData::flow2, &SaveData::flow3, &SaveData::groundWater, &SaveData::sediment,
                        &SaveData::floodSediment, &SaveData::floodHeight, &SaveData::offsetX, &SaveData::offsetY,
                        &SaveData::flipTriangles, &SaveData::dirtDepth, &SaveData::rockType, &SaveData::rockDepth,
                        &SaveData::grassColour, &SaveData::grassCoverage, &SaveData::shrubsColour,
                        &SaveData::marshCoverage, &SaveData::ice, &SaveData::iceSediment, &SaveData::iceDisplayHeight})
        visit(target.*member, source.*member);
    for (int i = 0; i < 4; ++i)
        visit(target.rockLayers[i], source.rockLayers[i]);
    for (int i = 0; i < 2; ++i)
        for (auto member : {&SaveData::Biome::id, &SaveData::Biome::coverage, &SaveData::Biome::treesColour,
                            &SaveData::Biome::underlayColour})
            visit(target.biomes[i].*member, source.biomes[i].*member);
    for (int i = 0; i < 16; ++i)
        visit(target.biomeAdditional[i], source.biomeAdditional[i]);
    for (int i = 0; i < 8; ++i)
        visit(target.rainfallArrays[i], source.rainfallArrays[i]);
    for (int i = 0; i < 16; ++i)
        visit(target.lava[i], source.lava[i]);
}

} // namespace

SaveData::SaveData(const SaveData& other) {
    *this = other;
}

SaveData& SaveData::operator=(const SaveData& other) {
    if (this == &other)
        return *this;
    // Plain fields are copied by hand: a new one must be added here, a new grid in zipArrays.
    dimensions = other.dimensions;
    resolution = other.resolution;
    rainfallValues = other.rainfallValues;
    yearsPerCycle = other.yearsPerCycle;
    displayYearsElapsed = other.displayYearsElapsed;
    displaySeason = other.displaySeason;
    gameYearsElapsed = other.gameYearsElapsed;
    sealevelMeanTemperatureCelsiusPoints = other.sealevelMeanTemperatureCelsiusPoints;
    annualTemperatureVariationCelsius = other.annualTemperatureVariationCelsius;
    name = other.name;
    globalRainfallModifier = other.globalRainfallModifier;
    rainfallAdvancedMode = other.rainfallAdvancedMode;
    paused = other.paused;
    registry = other.registry;
    zipArrays(*this, other, [](auto& target, const auto& source) { target = copyOf(source); });
    return *this;
}

std::uint64_t SaveData::largestCellBytes() {
    SaveData probe;
    std::uint64_t floatGrids = 0;
    probe.forEachFloatArray([&](FloatArray&, float) { ++floatGrids; });
    // 43 visited float grids and 16 lava channels at 4 bytes make 236, and 16 unsigned grids add
    // 64: 300 bytes a cell. Lava is added separately because forEachFloatArray does not visit it,
    // which also keeps fillMissing from inventing any.
    return (floatGrids + probe.lava.size()) * sizeof(float) + probe.biomeAdditional.size() * sizeof(unsigned int);
}

void SaveData::fillMissing() {
    forEachFloatArray([this](FloatArray& array, float value) { fillArray(array, value); });
}

void SaveData::fillArray(FloatArray& array, float value) const {
    // Grids that already hold data keep their cells, so filling twice changes nothing.
    if (array.hasData)
        return;
    array = FloatArray(dimensions, resolution);
    float* cells = array.data();
    for (std::size_t i = 0; i < array.elementCount(); ++i)
        cells[i] = value;
}

const std::array<float, 4>& defaultRockLayers() {
    static const std::array<float, 4> words = [] {
        std::array<float, 4> bits{};
        const auto& source = Data::Layers::RockProperties::defaultRockLayers();
        // Keeps the bits, not the number: a word of 1 becomes a float of about 1.4e-45, not 1.0.
        for (int i = 0; i < 4; ++i)
            bits[i] = std::bit_cast<float>(source[i]);
        return bits;
    }();
    return words;
}

} // namespace Simulation::Worlds::Serialisation
