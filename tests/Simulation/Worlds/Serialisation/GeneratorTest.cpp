/*
 * Checks that a generator built from a saved record answers cell queries from that record's grids.
 * The cell tests prepare a SaveData, take whatever they will compare against, and then move the
 * record into the Generator, so expected values must be read before the move. Queries take world
 * positions, sixteen units to a cell here, and return flat arrays in which saved values sit beside
 * constants. Two further tests cover what is not held per cell: the configuration derived from a
 * record and the registry it carries.
 */
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Worlds/Serialisation/SaveSupport.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

using namespace Simulation::Worlds::Serialisation;
using SaveSupport::sampleRecord;

TEST(SaveGeneratorTest, EveryCellComesFromItsSavedGrids) {
    auto record = sampleRecord({4, 3});
    // The expectations below read this copy, because the record itself is moved into the generator
    // on the next line.
    const auto copy = record;
    Generator generator(std::move(record));
    EXPECT_TRUE(generator.generatesRainfall);
    EXPECT_TRUE(generator.generatesIce);
    const Simulation::Worlds::Config::Root config;
    // Both offsets stay under 16, so the position (55, 47) still falls in cell (3, 2): 55 / 16 = 3
    // and 47 / 16 = 2. A lookup that rounded to the nearest cell would miss it.
    const glm::ivec2 cell{3, 2}, position = cell * 16 + glm::ivec2(7, 15);
    const auto& d = copy;

    const auto water = generator.waterCell(config, position).values;
    // Slot 8 is a constant 1 and slots 2, 3, 10, 11 and 15 are constant zeros; the other slots
    // each come from a grid of the record.
    const std::array<float, 16> expectedWater{d.landHeights.at(cell), d.waterHeights.at(cell), 0, 0,
                                              d.flow0.at(cell), d.flow1.at(cell), d.flow2.at(cell), d.flow3.at(cell),
                                              1.0f, d.groundWater.at(cell), 0, 0, d.floodSediment.at(cell),
                                              d.sediment.at(cell), d.floodHeight.at(cell), 0};
    EXPECT_EQ(water, expectedWater);
    EXPECT_EQ(generator.waterOffsetCell(position).values,
              (std::array<float, 4>{d.offsetX.at(cell), d.offsetY.at(cell), d.flipTriangles.at(cell), 2.0f}));

    const auto biome = generator.biomeCell(config, position, {}).values;
    EXPECT_EQ(biome[1], d.biomes[0].coverage.at(cell));
    EXPECT_EQ(biome[4], d.biomes[1].id.at(cell));
    EXPECT_EQ(biome[8], d.grassColour.at(cell)) << "grass values go back where they were saved from";
    EXPECT_EQ(biome[9], d.grassCoverage.at(cell));
    EXPECT_EQ(biome[11], d.marshCoverage.at(cell));

    const auto rock = generator.rockPropertiesCell(config, position, {}).values;
    EXPECT_EQ(rock[0], 1.0f);
    EXPECT_EQ(rock[3], d.rockDepth.at(cell));
    // The four packed words are compared as bits: a word may form a NaN, and a NaN never equals
    // itself as a float.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(rock[4 + i]), std::bit_cast<uint32_t>(d.rockLayers[i].at(cell)));
    EXPECT_EQ(std::bit_cast<uint32_t>(generator.rockPropertiesCell(config, {0, 0}, {}).values[6]), 0x7FC00001u)
        << "a NaN word passes unchanged";

    EXPECT_EQ(generator.additionalCell(config, position).values[15], d.biomeAdditional[15].at(cell));
    const auto rain = generator.rainfallCell(config, position).values;
    EXPECT_EQ(rain[7], d.rainfallArrays[7].at(cell));
    EXPECT_EQ(rain[8], 0.0f);
    EXPECT_EQ(rain[9], 0.0f);
    EXPECT_EQ(generator.iceCell(config, position).values,
              (std::array<float, 8>{d.ice.at(cell), d.iceSediment.at(cell), 0, 0, d.iceDisplayHeight.at(cell), 0, 0, 0}));
    // Beyond the saved grids: the nearest saved cell.
    EXPECT_EQ(generator.waterCell(config, {9999, -5}).values[0], d.landHeights.at({3, 0}));
}

TEST(SaveGeneratorTest, MissingGridsGiveTheirDefaults) {
    SaveData record;
    record.dimensions = {5, 2};
    // This has to run before the record is moved, since the generator is then queried on grids the
    // test never set.
    record.resolution = 16;
    // The load fills what the file lacked once it knows the world can be made.
    record.fillMissing();
    Generator generator(std::move(record));
    const Simulation::Worlds::Config::Root config;
    // Position (33, 17) lies in cell (2, 1) of the 5 by 2 world, away from the origin, so the
    // default height must fill the grid.
    EXPECT_EQ(generator.waterCell(config, {33, 17}).values[0], 32.0f);
    const auto biome = generator.biomeCell(config, {0, 0}, {}).values;
    EXPECT_FLOAT_EQ(biome[0], 4.0f / 255.0f);
    EXPECT_EQ(biome[1], 1.0f);
    EXPECT_FLOAT_EQ(biome[4], 15.0f / 255.0f);
    EXPECT_EQ(biome[5], 0.0f);
    EXPECT_EQ(generator.additionalCell(config, {16, 16}).values, (std::array<unsigned, 16>{}))
        << "no additional channels saved: empty cells";
    EXPECT_EQ(std::bit_cast<uint32_t>(generator.rockPropertiesCell(config, {0, 0}, {}).values[4]), 0xC400C400u);
}

// A save from a build that wrote 0 for "no packed layers" must still export:
// 0 decodes as no layer at all, so it loads as the explicit empty word.
TEST(SaveGeneratorTest, AnEarlierBuildsEmptyRockWordLoadsAsNoLayers) {
    // Element 0 of each of the four grids becomes an all-zero word, which the generator must turn
    // into noLayers at cell (0, 0).
    auto record = sampleRecord({4, 3});
    for (auto& words : record.rockLayers)
        words.data()[0] = 0.0f;
    // An untouched neighbour, read before the move: element 1 of grid 1 is cell (1, 0), which is
    // found again at position (16, 0) in slot 4 + 1 = 5.
    const float valid = record.rockLayers[1].data()[1];
    Generator generator(std::move(record));
    const Simulation::Worlds::Config::Root config;
    const auto empty = generator.rockPropertiesCell(config, {0, 0}, {}).values;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>(empty[4 + i]), Simulation::Data::Layers::Layout::Rock::noLayers);
        const auto word = std::bit_cast<uint32_t>(empty[4 + i]);
        EXPECT_NO_THROW(Simulation::Data::Layers::RockProperties::unpackLayers({word, word, word, word}));
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(generator.rockPropertiesCell(config, {16, 0}, {}).values[5]),
              std::bit_cast<uint32_t>(valid))
        << "other words pass unchanged";
}

TEST(SaveGeneratorTest, TheConfigurationComesFromTheRecord) {
    auto record = sampleRecord({2, 2});
    // Only the dimensions field changes, the grids keep their 2 by 2 cells. The configured size
    // follows the field times the resolution: 256 * 16 = 4096 and 128 * 16 = 2048.
    record.dimensions = {256, 128};
    record.gameYearsElapsed = 2.6;
    const auto root = Generator::rootFromSave(record, 16);
    EXPECT_EQ(root.setup.dimensions, glm::ivec2(4096, 2048));
    EXPECT_EQ(root.setup.resolution, 16);
    // A year counts 360 days, so 2.6 years give 936 days.
    EXPECT_DOUBLE_EQ(root.time.gameTime.days, 2.6 * 360.0);
    EXPECT_TRUE(root.time.gameTime.gameTime);
    EXPECT_EQ(root.time.yearsPerCycle, 250);
    EXPECT_EQ(root.time.displayYearsElapsed, 12.5);
    EXPECT_EQ(root.rainfall.attributeMappings, record.rainfallValues);
    EXPECT_EQ(root.rainfall.globalRainfallModifier, 0.75f);
    EXPECT_FALSE(root.rainfall.rainfallAdvancedMode);
    EXPECT_EQ(root.name, "Valley of Ash");
    EXPECT_EQ(root.sealevelMeanTemperatureCelsiusPoints, record.sealevelMeanTemperatureCelsiusPoints);
    EXPECT_EQ(root.annualTemperatureVariationCelsius, 11.0f);
}

// The first call gives the registry away with its entities, and a second call gets an empty one. A
// caller must therefore keep the first result.
TEST(SaveGeneratorTest, TheRegistryIsHandedOverOnce) {
    auto record = sampleRecord({2, 2});
    const auto id = record.registry.create();
    record.registry.create();
    Generator generator(std::move(record));
    const auto first = generator.createRegistry();
    EXPECT_EQ(first.size(), 2u);
    // The id was made before the record moved; it must stay valid, or saved references between
    // entities would break.
    EXPECT_TRUE(first.valid(id));
    EXPECT_EQ(generator.createRegistry().size(), 0u);
}

} // namespace
