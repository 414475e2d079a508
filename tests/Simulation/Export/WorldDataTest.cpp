/*
 * Fills a world's layers with known values, takes a WorldData snapshot and compares it with the
 * same layers read back separately, first byte for byte and then at one cell against the formulas
 * that filled them. Other cases leave layers out, or put in one of the wrong format, and check
 * which error ends the snapshot. The last test ties the snapshot to the Rasteriser, from map units
 * through cells to pixels. The snapshot takes what the layers hold when it is created, so the
 * filling has to come first.
 */
#include "ExportWorld.h"

#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Export/Rasteriser.h"
#include "Simulation/Export/WorldData.h"
#include "Support/GLTest.h"

#include <bit>
#include <cstring>

namespace {

using namespace ExportWorldSupport;
using Simulation::Export::ExportFailedException;
using Simulation::Export::Rasteriser;
using Simulation::Export::WorldData;

class WorldDataTest : public GLTest {};

// A byte value per cell and channel that survives the 8-bit rows: written
// as (b + 0.5) / 255, stored as b.
float byteValue(glm::ivec2 p, int channel) { return (float((p.x * 7 + p.y * 3 + channel * 20) % 256) + 0.5f) / 255.0f; }

// Compares bits, not floats: the rock words are integers kept in floats and may form a NaN, which
// is unequal to itself under ==. The sizes are checked first, so memcmp never reads past the
// smaller array.
template <typename T>
bool sameBytes(const Array2D<T>& a, const Array2D<T>& b) {
    return a.size == b.size && a.byteSize() == b.byteSize() && std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

// Water holds x + 100 y + 0.01 i, so cell (37, 29) has 2937.02 in channel 2. The factor 100 keeps
// the cells apart only while the world is at most 100 cells wide.
void fill(ExportWorld& export_) {
    const glm::ivec2 size = export_.world->size;
    Array2D<std::array<float, 16>> water(size, 1);
    Array2D<std::array<float, 4>> offsets(size, 1);
    Array2D<std::array<float, 8>> rock(size, 1);
    Array2D<std::array<float, 12>> biome(size, 1);
    Array2D<std::array<float, 8>> ice(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::ivec2 p(x, y);
            for (int i = 0; i < 16; ++i)
                water.at(p)[std::size_t(i)] = float(x) + 100.0f * float(y) + 0.01f * float(i);
            offsets.at(p) = {0.01f * float(x % 5), -0.01f * float(y % 3), float((x + y) % 2), 0.0f};
            const auto words = Layers::RockProperties::packLayers(
                {Layers::RockLayer{x % 3, float(4 * (y % 7)), true}, {}, {}, {}, {}, {}, {}, {}});
            // This assignment replaces all eight floats and zeroes the last four, so the packed
            // words have to go in after it.
            rock.at(p) = {0.0f, float(y % 4), 2.0f, float(x % 6)};
            for (int i = 0; i < 4; ++i)
                rock.at(p)[std::size_t(4 + i)] = std::bit_cast<float>(words[std::size_t(i)]);
            for (int i = 0; i < 12; ++i)
                biome.at(p)[std::size_t(i)] = byteValue(p, i);
            ice.at(p) = {float(x), float(y), 1.0f, 2.0f, 0.5f * float(x - y), 3.0f, byteValue(p, 0), byteValue(p, 1)};
        }
    export_.layer("water").write(water);
    export_.layer("waterOffset").write(offsets);
    export_.layer("rockProperties").write(rock);
    export_.layer("biome").write(biome);
    export_.layer("ice").write(ice);
}

TEST_F(WorldDataTest, EveryArrayIsItsLayerReadBack) {
    // 64 x 48 cells of 16 map units.
    ExportWorld export_({1024, 768}, 16);
    fill(export_);
    const WorldData snapshot = WorldData::create(*export_.world);
    // The snapshot's dimensions count cells, 1024 / 16 by 768 / 16, and its size is in map units.
    // In the world itself, size counts cells.
    EXPECT_EQ(snapshot.dimensions, glm::ivec2(64, 48));
    EXPECT_EQ(snapshot.resolution, 16);
    EXPECT_EQ(snapshot.size, glm::ivec2(1024, 768));

    const auto water = export_.layer("water").read<Layers::WaterFormat>();
    EXPECT_EQ(water.size, glm::ivec2(64, 48));
    EXPECT_TRUE(sameBytes(snapshot.water, water));
    // The heights are row 0 of the water, so channel 2 is the same number in both.
    EXPECT_TRUE(sameBytes(snapshot.heights, Array2D<Layers::WaterRow0>(water, 0)));
    EXPECT_TRUE(sameBytes(snapshot.waterOffset, export_.layer("waterOffset").read<Layers::WaterOffsetFormat>()));
    EXPECT_TRUE(sameBytes(snapshot.rockProperties, export_.layer("rockProperties").read<Layers::RockPropertiesFormat>()));
    EXPECT_TRUE(sameBytes(snapshot.biome, Layers::Biomes::BiomeFormat::convert(
                                              export_.layer("biome").read<std::array<unsigned char, 12>>())));
    EXPECT_TRUE(sameBytes(snapshot.ice, Layers::IceFormat::convert(export_.layer("ice").read<Layers::IceFormatGPU>())));

    // And the values are the ones written.
    const glm::ivec2 p(37, 29);
    // Exact equality works because channels 2 and 8 are powers of two: 0.01f times either is the
    // very float of the literal 0.02f or 0.08f.
    EXPECT_EQ(snapshot.heights.at(p).values[2], 37.0f + 2900.0f + 0.02f);
    EXPECT_EQ(snapshot.water.at(p).values[8], 37.0f + 2900.0f + 0.08f);
    EXPECT_EQ(snapshot.waterOffset.at(p).values[2], 0.0f);
    EXPECT_EQ(snapshot.rockProperties.at(p).values[3], 1.0f);
    // Channel 5 here is 259 + 87 + 100 = 446, which wraps to 190, so 190 / 255 is expected.
    // Channel 7 of the ice below was filled with byteValue's channel 1: 366 wraps to 110.
    EXPECT_EQ(snapshot.biome.at(p).values[5], float((37 * 7 + 29 * 3 + 100) % 256) / 255.0f);
    EXPECT_EQ(snapshot.ice.at(p).values[4], 4.0f);
    EXPECT_EQ(snapshot.ice.at(p).values[7], float((37 * 7 + 29 * 3 + 20) % 256) / 255.0f);
    EXPECT_EQ(snapshot.heightCache.heightAt(p, 0), 37.0f + 2900.0f);
}

TEST_F(WorldDataTest, MissingOrMisshapenLayersNameThemselvesInReadingOrder) {
    struct Case {
        std::vector<std::string> leaveOut;
        bool biomeOfTheWrongFormat;
        const char* error;
    };
    // Where two layers are missing, the error names the one looked up first: the water offset
    // before the ice, and the biome before the ice.
    const Case cases[] = {
        {{"water"}, false, "missing water layer"},
        {{"waterOffset", "ice"}, false, "missing water offset layer"},
        {{"rockProperties"}, false, "missing rock properties layer"},
        {{"biome", "ice"}, false, "missing biome layer"},
        {{"ice"}, false, "missing ice layer"},
        // The biome is read as soon as it is found, before "ice" is looked up.
        {{"biome", "ice"}, true, "Requested dataSize 12 does not match 16"},
    };
    for (const Case& c : cases) {
        ExportWorld export_({128, 96}, 16, c.leaveOut);
        // The name is free because the biome was left out. The layer put there has four floats a
        // cell, 16 bytes, where the reading of the biome asks for 12.
        if (c.biomeOfTheWrongFormat)
            export_.add<Layers::WaterOffset>("biome");
        try {
            WorldData::create(*export_.world);
            ADD_FAILURE() << c.error;
        } catch (const ExportFailedException& error) {
            EXPECT_STREQ(error.what(), c.error);
        } catch (const ::Exception& error) {
            EXPECT_STREQ(error.what(), c.error);
            // The general exception is right only for the misshapen biome. A missing layer
            // reported through it would fail here even with the right text.
            EXPECT_TRUE(c.biomeOfTheWrongFormat) << error.what();
        }
    }
}

// A new map of size 128 is set up with dimensions 2048 by 2048 at the
// program's resolution 16: 128 by 128 cells of 16 map units.
TEST_F(WorldDataTest, AMapOfSize128HasCellsOfSixteenMapUnits) {
    ExportWorld export_({2048, 2048}, 16);
    const glm::ivec2 size = export_.world->size;
    Array2D<std::array<float, 16>> water(size, 1);
    Array2D<std::array<float, 8>> rock(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // Channel 0 is the land height. It climbs by 10 a cell along x and is the same for
            // every y, so a sampled height tells at which x it was taken.
            water.at({x, y})[0] = 10.0f * float(x);
            for (int i = 4; i < 8; ++i)
                rock.at({x, y})[std::size_t(i)] = std::bit_cast<float>(0x40004000u);
        }
    export_.layer("water").write(water);
    export_.layer("waterOffset").write(Array2D<std::array<float, 4>>(size, 1));
    export_.layer("rockProperties").write(rock);
    WorldData snapshot = WorldData::create(*export_.world);
    EXPECT_EQ(export_.world->size, glm::ivec2(128, 128));
    EXPECT_EQ(snapshot.dimensions, glm::ivec2(128, 128));
    EXPECT_EQ(snapshot.resolution, 16);
    EXPECT_EQ(snapshot.size, glm::ivec2(2048, 2048));
    EXPECT_EQ(snapshot.water.size, glm::ivec2(128, 128));

    // A 1024-pixel height map: 2 map units a pixel, 8 pixels a cell.
    const Rasteriser rasteriser(snapshot, {1024, 1024}, {0.0f, 0.0f});
    EXPECT_EQ(rasteriser.getScale(), glm::vec2(2.0f, 2.0f));
    // Pixel (80, 40) is map unit (160, 80), and at 16 units a cell that is cell (10, 5).
    EXPECT_EQ(rasteriser.cell({80, 40}).cell, glm::ivec2(10, 5));
    // Pixel 84 is map unit 168, or cell 10.5, halfway between the heights 100 and 110.
    EXPECT_FLOAT_EQ(rasteriser.sample({84, 40}).landHeight, 105.0f);
    // Pixel 1016 falls on cell 127, the last column, which has no neighbour to its right.
    EXPECT_FLOAT_EQ(rasteriser.sample({1016, 0}).landHeight, 1270.0f);
    // One pixel a cell is the finest limit; 64 pixels are too few.
    EXPECT_NO_THROW(Rasteriser(snapshot, {128, 128}, {0.0f, 0.0f}));
    // 64 pixels over 2048 map units make 32 units a pixel, which is two cells, and the constructor
    // refuses that.
    EXPECT_THROW(Rasteriser(snapshot, {64, 64}, {0.0f, 0.0f}), Rasteriser::Exception);
}

} // namespace
