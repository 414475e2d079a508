/*
 * Reads a world's layers back and spreads their texels over the separate grids of a SaveData.
 * fromWorld first gathers the layers into a Sources, then copies the configuration, gives the
 * grids their size and finally fills them cell by cell. The grids must be allocated before
 * spreadCell writes into them. A missing required layer throws before that, while lava is optional
 * and leaves its grids unallocated when absent. The tables of SavedGrid entries used here also
 * drive Generator, which puts the values back.
 */
#include "Simulation/Worlds/Serialisation/SaveData.h"

#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/Serialisation/Exception.h"
#include "Simulation/Worlds/World.h"

#include <fmt/format.h>

#include <cstring>
#include <vector>

namespace Simulation::Worlds::Serialisation {

namespace {

using Data::Array2D;
using Data::Array2DGeneric;
namespace Layers = Data::Layers;

// Turns a null layer into an Exception with the given text, so callers can dereference the result
// without a test of their own.
std::shared_ptr<Layers::Layer> fetch(World& world, const char* name, const char* missing) {
    auto layer = world.getLayer(name, world.resolution, {0, 0});
    if (!layer)
        throw Exception(missing);
    return layer;
}

// Every row of a layer read back and put side by side: each cell of the
// result is that cell's texels of all rows, in row order.
template <typename Format>
Array2D<Format> readWhole(const Layers::Layer& layer) {
    std::vector<std::unique_ptr<Array2DGeneric>> rows;
    std::size_t total = 0;
    for (unsigned row = 0; row < layer.rowCount(); ++row) {
        rows.push_back(layer.readRow(row));
        total += rows.back()->elementSize;
    }
    // The rows' texels together must be exactly as large as Format, because the copy below
    // advances by each row's elementSize with no other bound. Two rows of 16-byte texels, for
    // example, need a 32-byte Format.
    if (total != sizeof(Format))
        throw ::Exception(fmt::format("Requested dataSize {} does not match {}", sizeof(Format), total));
    if (rows.empty())
        return Array2D<Format>();
    // Size and resolution come from row 0, and the other rows are read at the same coordinates.
    Array2D<Format> result(rows.front()->size, rows.front()->resolution);
    for (int y = 0; y < result.size.y; ++y)
        for (int x = 0; x < result.size.x; ++x) {
            // The byte pointer moves on by one texel per row: with 16-byte texels, row 0 fills
            // bytes 0 to 15 of the cell and row 1 starts at byte 16.
            auto* cell = reinterpret_cast<std::byte*>(&result.at({x, y}));
            for (const auto& row : rows) {
                std::memcpy(cell, row->getClamped({x, y}), row->elementSize);
                cell += row->elementSize;
            }
        }
    return result;
}

// Reads one row by itself, where readWhole joins them all. The ice layer needs this because its
// two rows are kept in formats of their own.
template <typename Format>
Array2D<Format> readRowAs(const Layers::Layer& layer, unsigned row) {
    return Array2D<Format>(layer.readRow(row));
}

// Holds the read-back layers side by side, so that spreadCell can index all of them with the same
// cell position.
struct Sources {
    Array2D<Layers::WaterFormat> water;
    Array2D<Layers::WaterOffsetFormat> offset;
    Array2D<Layers::RockPropertiesFormat> rock;
    Array2D<Layers::Biomes::BiomeFormat> biome;
    Array2D<Layers::Biomes::AdditionalFormat> additional;
    Array2D<std::array<float, 4>> rainfall[2];
    Array2D<Layers::IceRow0Format> ice0;
    Array2D<Layers::IceRow1Format> ice1;
    // Empty when the world has no lava layer.
    Array2D<Layers::LavaFormat> lava;
};

Sources readSources(World& world) {
    Sources s;
    s.water = readWhole<Layers::WaterFormat>(*fetch(world, "water", "missing water layer"));
    s.offset = readWhole<Layers::WaterOffsetFormat>(*fetch(world, "waterOffset", "missing water offset layer"));
    s.rock = readWhole<Layers::RockPropertiesFormat>(*fetch(world, "rockProperties", "missing rock properties layer"));
    // Read as 12 raw bytes per cell and converted afterwards, because spreadCell indexes the
    // converted values and not the stored bytes.
    const auto raw = readWhole<std::array<unsigned char, 12>>(*fetch(world, "biome", "missing biome layer"));
    s.biome = Layers::Biomes::BiomeFormat::convert(raw);
    s.additional = readWhole<Layers::Biomes::AdditionalFormat>(
        *fetch(world, "additional", "missing biome additional layer"));
    const auto rainfall = fetch(world, "rainfall", "missing rainfall layer");
    // Each row is converted separately and gives four floats per cell, so the two rows together
    // supply the eight rainfall grids.
    for (unsigned row = 0; row < 2; ++row)
        s.rainfall[row] = Layers::RainfallFormat::convertSeasonRow(*rainfall->readRow(row));
    const auto ice = fetch(world, "ice", "missing ice layer");
    s.ice0 = readRowAs<Layers::IceRow0Format>(*ice, 0);
    s.ice1 = readRowAs<Layers::IceRow1Format>(*ice, 1);
    // A world made without a lava store (a tool's, a test's) saves without lava.
    if (world.updateService && world.updateService->findStore("lava"))
        if (const auto lava = world.getLayer("lava", world.resolution, {0, 0}))
            s.lava = readWhole<Layers::LavaFormat>(*lava);
    return s;
}

// Generator::rootFromSave copies these values back into a configuration, so a field added here
// needs its counterpart there. The paused state is different: it comes from the world itself and
// has no place in that configuration.
void takeConfig(const World& world, SaveData& data) {
    const auto& config = world.config;
    data.rainfallValues = config.rainfall.attributeMappings;
    data.globalRainfallModifier = config.rainfall.globalRainfallModifier;
    data.rainfallAdvancedMode = config.rainfall.rainfallAdvancedMode;
    data.yearsPerCycle = config.time.yearsPerCycle;
    // Narrowing to float costs precision for large values: above 16777216 a float can no longer
    // hold every whole number.
    data.displayYearsElapsed = float(config.time.displayYearsElapsed);
    data.displaySeason = config.time.displaySeason;
    data.gameYearsElapsed = config.time.gameTime.years();
    data.sealevelMeanTemperatureCelsiusPoints = config.sealevelMeanTemperatureCelsiusPoints;
    data.annualTemperatureVariationCelsius = config.annualTemperatureVariationCelsius;
    data.name = config.name;
    data.paused = world.isPaused();
}

// Where each saved quantity comes from in the read-back cells.
void spreadCell(const Sources& s, SaveData& d, glm::ivec2 p) {
    namespace Rock = Data::Layers::Layout::Rock;
    const auto& water = s.water.at(p).values;
    // Each table entry pairs a member pointer to a SaveData grid with the channel it is read from.
    // Generator::waterCell walks the same table the other way, so a new entry is both saved and
    // restored.
    for (const SavedGrid& saved : savedWaterGrids)
        (d.*saved.grid).at(p) = water[std::size_t(saved.channel.element)];
    const auto& offset = s.offset.at(p).values;
    for (const SavedGrid& saved : savedOffsetGrids)
        (d.*saved.grid).at(p) = offset[std::size_t(saved.channel.element)];
    const auto& rock = s.rock.at(p).values;
    for (const SavedGrid& saved : savedRockGrids)
        (d.*saved.grid).at(p) = rock[std::size_t(saved.channel.element)];
    // The packed words are kept bit for bit, whatever codes they hold.
    for (int i = 0; i < Rock::packedWords; ++i)
        std::memcpy(&d.rockLayers[i].at(p), &rock[std::size_t(Rock::packedLayers.element + i)], sizeof(float));
    const auto& biome = s.biome.at(p).values;
    // Each slot takes four consecutive values, so slot 1 has its id at 4 and its coverage at 4 * 1
    // + 1 = 5. Generator::biomeCell writes by the same arithmetic, and the two must change
    // together.
    for (int slot = 0; slot < 2; ++slot) {
        d.biomes[slot].id.at(p) = biome[4 * slot + 0];
        d.biomes[slot].coverage.at(p) = biome[4 * slot + 1];
        d.biomes[slot].treesColour.at(p) = biome[4 * slot + 2];
        d.biomes[slot].underlayColour.at(p) = biome[4 * slot + 3];
    }
    namespace Biome = Data::Layers::Layout::Biome;
    d.grassColour.at(p) = biome[Biome::grassColour.element];
    d.grassCoverage.at(p) = biome[Biome::grassCoverage.element];
    d.shrubsColour.at(p) = biome[Biome::shrubsColour.element];
    d.marshCoverage.at(p) = biome[Biome::marshCoverage.element];
    const auto& additional = s.additional.at(p).values;
    for (int i = 0; i < 16; ++i)
        d.biomeAdditional[i].at(p) = additional[i];
    // The quotient picks the row and the remainder the channel: grid 6 comes from row 1, channel
    // 2.
    for (int i = 0; i < 8; ++i)
        d.rainfallArrays[i].at(p) = s.rainfall[i / 4].at(p)[i % 4];
    // The file's keys stay as files hold them: "ice" is the thickness,
    // "iceSediment" the second channel of row 0 (carried as it is), and
    // "iceDisplayHeight" row 1's first channel, where the ice pass keeps the
    // sediment. Loading writes each back where it was read from, so a world
    // keeps its ice through a save and a load.
    namespace Ice = Data::Layers::Layout::Ice;
    d.ice.at(p) = s.ice0.at(p).values[Ice::thickness.channel];
    d.iceSediment.at(p) = s.ice0.at(p).values[1];
    d.iceDisplayHeight.at(p) = s.ice1.at(p).values[Ice::sediment.channel];
    // This has to be the same condition under which fromWorld allocates the lava grids, or the
    // loop would write to grids without cells.
    if (s.lava.hasData)
        for (int i = 0; i < 16; ++i)
            d.lava[i].at(p) = s.lava.at(p).values[i];
}

// Takes its size from the record, so dimensions and resolution must be set before the first call.
template <typename T>
void allocate(Array2D<T>& array, const SaveData& data) {
    array = Array2D<T>(data.dimensions, data.resolution);
}

} // namespace

SaveData SaveData::fromWorld(World& world) {
    SaveData data;
    data.dimensions = world.size;
    data.resolution = world.resolution;
    const Sources sources = readSources(world);
    takeConfig(world, data);
    // The float passed along with each grid is ignored here, as the cells get their values from
    // the world and not from a default.
    data.forEachFloatArray([&data](FloatArray& array, float) { allocate(array, data); });
    for (auto& array : data.biomeAdditional)
        allocate(array, data);
    // Without lava these grids stay without data, which Generator::createWorld and lavaCells later
    // read as a save that has none.
    if (sources.lava.hasData)
        for (auto& array : data.lava)
            allocate(array, data);
    for (int x = 0; x < data.dimensions.x; ++x)
        for (int y = 0; y < data.dimensions.y; ++y)
            spreadCell(sources, data, {x, y});
    return data;
}

} // namespace Simulation::Worlds::Serialisation
