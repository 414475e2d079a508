/*
 * Rebuilds a world from a loaded SaveData. createWorld derives the configuration, has the size
 * checked, fills in missing grids and only then has the world made, because the cell methods read
 * those grids. Each cell method maps a world position to a saved cell through cellOf and puts the
 * saved channels back where FromWorld.cpp read them. Channels that are not saved get fixed values.
 * The registry is moved out of the record, so it can be handed over only once.
 */
#include "Simulation/Worlds/Serialisation/Generator.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"
#include "Util/Scale.h"

#include <glm/common.hpp>

#include <bit>
#include <cstdint>
#include <new>
#include <utility>

namespace Simulation::Worlds::Serialisation {

// The record brings its own rainfall and ice, which rainfallCell and iceCell supply, so both flags
// are switched on.
Generator::Generator(SaveData record) : data(std::move(record)) {
    generatesRainfall = true;
    generatesIce = true;
}

std::shared_ptr<World> Generator::createWorld() { return createWorld(Util::Config::instance()); }

std::shared_ptr<World> Generator::createWorld(Util::Config& settings) {
    const Config::Root root = rootFromSave(data, resolution);
    // A size this machine cannot make is refused before a single grid of it
    // is filled: a damaged save may claim any size.
    checkWorldSize(root);
    // Every cell read below reads a grid; the ones the file lacked get their
    // defaults now rather than fail the first read.
    try {
        // Only a bad_alloc from this step is translated, so that running out of memory here is
        // reported as a world too large for the machine. Other exceptions pass through unchanged.
        data.fillMissing();
    } catch (const std::bad_alloc&) {
        throw Generators::WorldOutOfMemoryException(outOfMemoryMessage);
    }
    auto world = std::make_shared<World>(settings);
    createWorld(*world, root);
    // Lava that was still molten goes on flowing; lava long set stays put.
    if (data.lava[0].hasData)
        world->startLavaFlow();
    return world;
}

// Lava is taken whole or not at all: a single channel that is absent or differs in size from the
// record gives nullopt, so the loop below can read each channel at the same position.
std::optional<Data::Array2D<Data::Layers::LavaFormat>> Generator::lavaCells(glm::ivec2 size, int cellResolution) {
    for (const auto& channel : data.lava)
        if (!channel.hasData || channel.size != data.dimensions)
            return std::nullopt;
    Data::Array2D<Data::Layers::LavaFormat> cells(size, cellResolution);
    const glm::ivec2 last = data.dimensions - 1;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // The requested size may exceed the saved one, in which case the border cells repeat:
            // with 100 saved columns, x = 100 reads column 99.
            const glm::ivec2 source = glm::clamp(glm::ivec2(x, y), glm::ivec2(0), last);
            auto& cell = cells.at({x, y}).values;
            for (std::size_t i = 0; i < cell.size(); ++i)
                cell[i] = data.lava[i].at(source);
        }
    return cells;
}

Config::Root Generator::rootFromSave(const SaveData& record, std::int32_t resolution) {
    Config::Root root;
    // The record counts cells while the configuration counts world units. With a resolution of 4,
    // 256 saved cells become 1024 units, and cellOf turns position 1020 back into cell 255.
    root.setup.dimensions = Util::Scale::multiply(record.dimensions, resolution);
    root.rainfall.attributeMappings = record.rainfallValues;
    root.rainfall.globalRainfallModifier = record.globalRainfallModifier;
    root.rainfall.rainfallAdvancedMode = record.rainfallAdvancedMode;
    root.time.yearsPerCycle = record.yearsPerCycle;
    root.time.displaySeason = record.displaySeason;
    root.time.displayYearsElapsed = double(record.displayYearsElapsed);
    // Reverses the years() call with which takeConfig stored the game time.
    root.time.gameTime = Util::Time::fromYears(record.gameYearsElapsed);
    root.name = record.name;
    root.sealevelMeanTemperatureCelsiusPoints = record.sealevelMeanTemperatureCelsiusPoints;
    root.annualTemperatureVariationCelsius = record.annualTemperatureVariationCelsius;
    // Adds no time. It comes after the time fields are filled in, so that it works on the loaded
    // values and not on the defaults.
    root.advanceTime(Util::Time::fromDays(0));
    return root;
}

glm::ivec2 Generator::cellOf(glm::ivec2 position) const {
    return Util::Scale::divide(position, resolution);
}

Generator::WaterFormat Generator::waterCell(const Config::Root&, glm::ivec2 position) {
    const auto c = cellOf(position);
    WaterFormat cell;
    // Walks the table that spreadCell used for saving, so each value returns to the channel it was
    // read from.
    for (const SavedGrid& saved : savedWaterGrids)
        cell.values[std::size_t(saved.channel.element)] = (data.*saved.grid).at(c);
    // The flow direction is not taken from the save. Setting it after the loop makes this value
    // win over anything the table may have written to that channel.
    cell.values[Data::Layers::Layout::Water::primaryFlowDirection.element] = restoredFlowDirection;
    return cell;
}

Generator::WaterOffsetFormat Generator::waterOffsetCell(glm::ivec2 position) {
    const auto c = cellOf(position);
    WaterOffsetFormat cell;
    for (const SavedGrid& saved : savedOffsetGrids)
        cell.values[std::size_t(saved.channel.element)] = (data.*saved.grid).at(c);
    // Set after the loop for the same reason as the flow direction in waterCell.
    cell.values[Data::Layers::Layout::WaterOffset::unused.element] = restoredOffsetUnused;
    return cell;
}

Generator::BiomeFormat Generator::biomeCell(const Config::Root&, glm::ivec2 position, const WaterFormat&) {
    const auto c = cellOf(position);
    BiomeFormat cell;
    // Mirrors spreadCell's layout of four values per slot: slot 1's underlay colour goes to 4 * 1
    // + 3 = 7.
    for (int slot = 0; slot < 2; ++slot) {
        const auto& biome = data.biomes[slot];
        cell.values[4 * slot + 0] = biome.id.at(c);
        cell.values[4 * slot + 1] = biome.coverage.at(c);
        cell.values[4 * slot + 2] = biome.treesColour.at(c);
        cell.values[4 * slot + 3] = biome.underlayColour.at(c);
    }
    namespace Biome = Data::Layers::Layout::Biome;
    cell.values[Biome::grassColour.element] = data.grassColour.at(c);
    cell.values[Biome::grassCoverage.element] = data.grassCoverage.at(c);
    cell.values[Biome::shrubsColour.element] = data.shrubsColour.at(c);
    cell.values[Biome::marshCoverage.element] = data.marshCoverage.at(c);
    return cell;
}

namespace {

// Earlier builds saved 0 for a column without packed rock layers. No half of
// 0 is a layer or an explicit "no layer", so the export would refuse the
// whole world; it loads as the "no layers" word it stood for.
float packedRockWord(float stored) {
    namespace Rock = Data::Layers::Layout::Rock;
    // The comparison is on bits because the float holds a packed word, not a number. As floats,
    // -0.0f would equal 0 as well, though its bits are 0x80000000; here it is kept unchanged.
    return std::bit_cast<std::uint32_t>(stored) == 0 ? std::bit_cast<float>(Rock::noLayers) : stored;
}

} // namespace

Generator::RockPropertiesFormat Generator::rockPropertiesCell(const Config::Root&, glm::ivec2 position,
                                                              const WaterFormat&) {
    namespace Rock = Data::Layers::Layout::Rock;
    const auto c = cellOf(position);
    RockPropertiesFormat cell;
    // Set before the loop, so an entry for this channel in savedRockGrids would replace the 1.0.
    cell.values[Rock::illumination.element] = 1.0f;
    for (const SavedGrid& saved : savedRockGrids)
        cell.values[std::size_t(saved.channel.element)] = (data.*saved.grid).at(c);
    // Only the packed words go through packedRockWord; in the plain channels above, a saved 0 is
    // an ordinary value and stays 0.
    for (int i = 0; i < Rock::packedWords; ++i)
        cell.values[std::size_t(Rock::packedLayers.element + i)] = packedRockWord(data.rockLayers[std::size_t(i)].at(c));
    return cell;
}

// A save may hold no additional channels (they have no default): those cells
// start empty rather than read from a grid without cells.
Generator::AdditionalFormat Generator::additionalCell(const Config::Root&, glm::ivec2 position) {
    const auto c = cellOf(position);
    AdditionalFormat cell;
    for (int i = 0; i < 16; ++i) {
        const auto& array = data.biomeAdditional[i];
        cell.values[i] = array.hasData && array.elementCount() > 0 ? array.at(c) : 0u;
    }
    return cell;
}

Generator::RainfallFormat Generator::rainfallCell(const Config::Root&, glm::ivec2 position) {
    const auto c = cellOf(position);
    RainfallFormat cell;
    // The eight values lie in grid order, four per row, matching the i / 4 and i % 4 split in
    // spreadCell.
    for (int i = 0; i < 8; ++i)
        cell.values[i] = data.rainfallArrays[i].at(c);
    return cell;
}

Generator::IceFormat Generator::iceCell(const Config::Root&, glm::ivec2 position) {
    const auto c = cellOf(position);
    // The first four values are row 0 and the last four row 1. The saved display height therefore
    // lands at index 4, the first channel of row 1, from which spreadCell took it. The other five
    // channels are not saved and start at 0.
    return {{data.ice.at(c), data.iceSediment.at(c), 0.0f, 0.0f, data.iceDisplayHeight.at(c), 0.0f, 0.0f, 0.0f}};
}

Entities::Registry Generator::createRegistry() {
    // Leaves an empty registry in the record, so a second call returns an empty one instead of the
    // same entities again.
    return std::exchange(data.registry, Entities::Registry());
}

} // namespace Simulation::Worlds::Serialisation
