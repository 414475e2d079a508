// Worlds from grids in memory and from height-map images: grey levels made
// into heights by the threshold rule, the image's size checked against the
// world, and the thin dirt over one rock column.
#include "Simulation/Worlds/Generators/ImageHeightmap.h"
#include "Platform/Kit/ImageIo.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace Simulation::Worlds;
using Generators::ImageHeightmap;
using Generators::Memory;

// The size comes in as cells, while the config holds map units, 16 to a cell, so {256, 256}
// becomes dimensions of 4096 × 4096. Image and grid sizes in these tests are cells; positions
// handed to a generator are map units.
Config::Root worldOf(glm::ivec2 cells) {
    Config::Root config;
    config.setup.resolution = 16;
    config.setup.dimensions = cells * 16;
    return config;
}

// The shell's lookup exits with 0 only when it finds the program, so on a machine without
// ImageMagick the image tests are skipped and do not fail.
bool haveImageTools() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty vector and no
// error here, so a bad path first shows when the bytes are decoded.
std::shared_ptr<const std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(file),
                                                             std::istreambuf_iterator<char>());
}

// A 16-bit grey PNG of the size, made by ImageMagick, in five vertical bands
// of 0, 25, 50, 75 and 100 % grey.
std::filesystem::path bandedImage(const TempFolder& folder, glm::ivec2 size) {
    const auto path = folder.path() / "bands.png";
    // The division rounds down: 256 / 5 is 51, and the column left over falls to the last band.
    const int band = size.x / 5;
    std::string command = "convert -size " + std::to_string(size.x) + "x" + std::to_string(size.y) + " xc:black";
    // Each rectangle runs from its band's left edge to the right edge of the image, so the next
    // one paints over all but one band of it. The order from dark to light matters: drawn the
    // other way, the 25 % rectangle would cover all the brighter ones. At 256 wide they start at
    // 51, 102, 153 and 204.
    for (int i = 1; i < 5; ++i)
        command += " -fill 'gray(" + std::to_string(25 * i) + "%)' -draw 'rectangle " + std::to_string(band * i) +
                   ",0 " + std::to_string(size.x - 1) + "," + std::to_string(size.y - 1) + "'";
    // Depth and colour type are stated because ImageMagick may otherwise pick a smaller PNG format
    // that holds the same greys.
    command += " -depth 16 -define png:color-type=0 '" + path.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // A second opinion on the file where pngcheck is installed; without it the test goes on.
    if (std::system("command -v pngcheck >/dev/null 2>&1") == 0)
        EXPECT_EQ(std::system(("pngcheck -q '" + path.string() + "' >/dev/null").c_str()), 0);
    return path;
}

// The braces give the generator its threshold (0.5), the height of black (-20), the height of
// white (100) and a fourth parameter that is only read back at the end.
TEST(ImageHeightmap, GreyLevelsBecomeHeightsAroundTheThreshold) {
    if (!haveImageTools())
        GTEST_SKIP() << "ImageMagick's convert is missing (scripts/setup.sh installs it)";
    TempFolder folder;
    const auto config = worldOf({256, 256});
    ImageHeightmap generator(config, readBytes(bandedImage(folder, {256, 256})), {0.5f, -20.0f, 100.0f, 8.0f});
    const int band = 256 / 5;
    // Below the threshold the grey runs from the lowest height up to 0, above it from 0 to the
    // highest. So 25 % is -20 + 20 × 0.25 / 0.5 = -10, 50 % is 0, and 75 % is 100 × (0.75 - 0.5) /
    // (1 - 0.5) = 50.
    const std::vector<std::pair<int, float>> expected{{0, -20.0f}, {1, -10.0f}, {2, 0.0f}, {3, 50.0f}, {4, 100.0f}};
    // Sampling the middle of a band keeps clear of its edges: band 2 is read at column 2 × 51 + 25
    // = 127, which is map position 2032.
    for (const auto& [index, height] : expected) {
        // Positions are in map units: 16 to a cell.
        const glm::ivec2 position((index * band + band / 2) * 16, 100 * 16);
        const auto water = generator.waterCell(config, position);
        EXPECT_NEAR(water.values[0], height, 0.01f) << "band " << index;
        for (int i = 1; i < 16; ++i)
            EXPECT_EQ(water.values[i], 0.0f);
        EXPECT_EQ(generator.waterOffsetCell(position).values, (std::array<float, 4>{}));
    }
    // Dirt of thickness 1 lies over a single rock of type 1, whose depth of 9999 stands for all
    // the way down.
    const auto rock = generator.rockPropertiesCell(config, {0, 0}, generator.waterCell(config, {0, 0}));
    EXPECT_EQ(rock.values[1], 1.0f);
    EXPECT_EQ(rock.values[2], 1.0f);
    EXPECT_EQ(rock.values[3], 9999.0f);
    EXPECT_EQ(generator.parameters[3], 8.0f);
}

TEST(ImageHeightmap, RefusesWhatCannotMakeTheWorld) {
    if (!haveImageTools())
        GTEST_SKIP() << "ImageMagick's convert is missing (scripts/setup.sh installs it)";
    TempFolder folder;
    const auto config = worldOf({256, 256});
    // One column short is enough: the image itself decodes, and only the comparison with the
    // world's 256 cells can refuse it.
    const auto wrongSize = readBytes(bandedImage(folder, {255, 256}));
    EXPECT_THAT([&] { ImageHeightmap(config, wrongSize, {0.5f, -20.0f, 100.0f, 8.0f}); },
                testing::ThrowsMessage<Exception>(testing::HasSubstr("wrong image dimensions")));

    const auto whole = readBytes(bandedImage(folder, {256, 256}));
    // The first half keeps the PNG header with the right size but loses pixel data, so the refusal
    // has to come from the image reader, with its own exception type.
    const auto truncated = std::make_shared<const std::vector<std::uint8_t>>(whole->begin(), whole->begin() + whole->size() / 2);
    EXPECT_THROW(ImageHeightmap(config, truncated, {0.5f, -20.0f, 100.0f, 8.0f}), Kit::ImageIoException);

    // At a threshold of 1 a white pixel's height would be 0 / 0.
    EXPECT_THAT([&] { ImageHeightmap(config, whole, {1.0f, -20.0f, 100.0f, 8.0f}); },
                testing::ThrowsMessage<Exception>(testing::HasSubstr("threshold")));
}

TEST(MemoryGenerator, HandsOutItsGridsCellByCellClamped) {
    const auto config = worldOf({4, 3});
    // The first four grids become the four rows of the water cell and the fifth the water offset.
    // Every entry holds its grid, x and y, so a value read back tells exactly where it came from.
    std::array<Memory::Grid, 5> grids;
    for (int g = 0; g < 5; ++g) {
        grids[g] = Memory::Grid({4, 3}, 16);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                grids[g].at({x, y}) = {float(g), float(x), float(y), 1.0f};
    }
    Memory generator(config, std::move(grids[0]), std::move(grids[1]), std::move(grids[2]), std::move(grids[3]),
                     std::move(grids[4]));
    // The extra 5 units stay inside the cell: 37 / 16 rounds down to column 2, and 16 / 16 is row
    // 1.
    const auto water = generator.waterCell(config, {2 * 16 + 5, 1 * 16});
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(water.values[4 * row], float(row));
        EXPECT_EQ(water.values[4 * row + 1], 2.0f);
        EXPECT_EQ(water.values[4 * row + 2], 1.0f);
    }
    // Past the edge: the last cell.
    EXPECT_EQ(generator.waterCell(config, {1000, 1000}).values[1], 3.0f);
    // Each axis is clamped by itself: x 1000 goes to the last column, 3, and y -5 to row 0. The
    // leading 4 shows that the fifth grid was read.
    EXPECT_EQ(generator.waterOffsetCell({1000, -5}).values, (std::array<float, 4>{4.0f, 3.0f, 0.0f, 1.0f}));
}

TEST(MemoryGenerator, GridsOfAnotherSizeAreReportedAndReadClamped) {
    std::vector<std::string> captured;
    // The handler writes to a local vector, so it must be replaced before this test returns.
    Util::setAssertReporting({{}, [&](const std::string&, const std::string& value) { captured.push_back(value); }});
    const auto config = worldOf({8, 8});
    // Only the last cell of each 2 × 2 grid is marked, so reading the 7 proves that the lookup
    // clamps to the grid's own size.
    auto small = [] {
        Memory::Grid grid({2, 2}, 16);
        grid.at({1, 1}) = {7.0f, 0.0f, 0.0f, 0.0f};
        return grid;
    };
    Memory generator(config, small(), small(), small(), small(), small());
    Util::setAssertReporting({});
    EXPECT_TRUE(std::any_of(captured.begin(), captured.end(),
                            [](const std::string& text) { return text.find("data size doesnt match config") == 0; }))
        << "the mismatch was not reported";
    // Cell (7, 7) is inside the 8 × 8 world but outside the grids, and lands on their cell (1, 1).
    EXPECT_EQ(generator.waterCell(config, {7 * 16, 7 * 16}).values[0], 7.0f);
}

} // namespace
