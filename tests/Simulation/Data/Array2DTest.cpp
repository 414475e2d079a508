/*
 * Checks the typed grid and the cell formats built on it, all in main memory. The grid tests cover
 * layout, clamped reads, cloning and releasing the block, and then the three ways to get one grid
 * from another: extracting a field at a byte offset, converting each element, and taking over the
 * block under another type. The format tests use the same conversions to turn stored bytes and
 * shorts into floats between 0 and 1. Refusals are tested beside the successes, some by their
 * exact text.
 */
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Simulation/Data/Layers/Formats.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <typeinfo>

using namespace Simulation::Data;

namespace {

// Compares the whole message, not a part of it. An exception of another type is not caught here
// and fails the calling test.
void expectThrowsText(const std::function<void()>& action, const std::string& text) {
    try {
        action();
        FAIL() << "expected \"" << text << "\"";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

// Each element tells its own position: 204 is x = 4, y = 2. This holds for widths up to 100.
// Several tests also check that the resolution of 4 is carried along.
Array2D<int> numbered(glm::ivec2 size) {
    Array2D<int> grid(size, 4);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            grid.at({x, y}) = 100 * y + x;
    return grid;
}

TEST(Array2D, StartsZeroedAndRowMajor) {
    Array2D<float> grid({3, 2}, -2);
    EXPECT_TRUE(grid.hasData);
    EXPECT_EQ(grid.elementSize, 4u);
    EXPECT_EQ(grid.resolution, -2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(grid.data()[i], 0.0f);
    grid.at({2, 1}) = 7.0f;
    // Index = width * y + x, here 5, the last of six elements.
    EXPECT_EQ(grid.data()[3 * 1 + 2], 7.0f);
}

TEST(Array2D, ClampedReadsGiveTheNearestEdgeElement) {
    const auto grid = numbered({4, 4});
    struct Case {
        glm::ivec2 asked;
        int expected;
    };
    // Each axis is clamped by itself: {-5, 3} becomes {0, 3}, which holds 300, and {2, -1} becomes
    // {2, 0}, which holds 2.
    for (const Case c : {Case{{-5, 3}, 300}, Case{{9, 9}, 303}, Case{{2, -1}, 2}, Case{{1, 2}, 201}}) {
        int value = 0;
        std::memcpy(&value, grid.getClamped(c.asked), sizeof value);
        EXPECT_EQ(value, c.expected) << c.asked.x << "," << c.asked.y;
    }
}

// Clamping can't help where there is no nearest element, whether the array was never given a size
// or has a zero width.
TEST(Array2D, ReadingAnElementOfAnEmptyArrayIsRefused) {
    Array2D<int> none;
    EXPECT_THROW(none.getClamped({0, 0}), Exception);
    Array2D<int> noCells({0, 5}, 1);
    EXPECT_THROW(noCells.at({0, 0}), Exception);
}

TEST(Array2D, NegativeSizesAreRefused) { EXPECT_THROW(Array2D<int>({-1, 4}, 1), Exception); }

TEST(Array2D, CloneCopiesTheBlockAndKeepsAnEmptyArrayEmpty) {
    auto grid = numbered({5, 3});
    auto copy = grid.clone();
    // Changed after cloning, so a copy sharing the block would show -1 instead of 204.
    grid.at({4, 2}) = -1;
    auto typed = Array2D<int>(std::move(copy));
    EXPECT_EQ(typed.at({4, 2}), 204);
    EXPECT_EQ(typed.resolution, 4);

    Array2D<int> empty;
    // Cloning an empty array still gives an object, only one without data.
    auto emptyCopy = empty.clone();
    EXPECT_FALSE(emptyCopy->hasData);
    EXPECT_EQ(emptyCopy->releaseData(), nullptr);
}

TEST(Array2D, ReleaseHandsTheBlockOver) {
    auto grid = numbered({2, 2});
    auto block = grid.releaseData();
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(grid.hasData);
    int value = 0;
    // The offset is in bytes. Element 3 of a 2 by 2 grid is {1, 1}, which holds 101.
    std::memcpy(&value, block.get() + 3 * sizeof(int), sizeof value);
    EXPECT_EQ(value, 101);
}

TEST(Array2D, FieldExtractionTakesTheValueAtTheOffsetOfEveryElement) {
    Array2D<Layers::WaterFormat> water({3, 2}, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int i = 0; i < 16; ++i)
                water.at({x, y}).values[i] = x + 10.0f * y + 100.0f * i;
    // Byte 48 is where value 12 of the 16 floats begins, so the four extracted floats are values
    // 12 to 15. At {2, 1} they run from 1212 to 1512.
    Array2D<std::array<float, 4>> row3(water, 48);
    EXPECT_EQ(row3.size, water.size);
    EXPECT_EQ(row3.resolution, 1);
    EXPECT_EQ(row3.at({2, 1})[0], 2 + 10 + 1200);
    EXPECT_EQ(row3.at({2, 1})[3], 2 + 10 + 1500);
}

TEST(Array2D, FieldExtractionPastTheElementIsRefused) {
    Array2D<std::array<float, 15>> shorter({2, 2}, 1);
    // An element has 15 floats, 60 bytes, but four floats from byte 48 would end at 64.
    expectThrowsText([&] { Array2D<std::array<float, 4>>(shorter, 48); }, "Data size 64 cannot fit within 60");
}

TEST(Array2D, ConversionAppliesTheFunctionToEveryElement) {
    const auto grid = numbered({3, 3});
    auto doubled = Array2D<double>::converted<int>(grid, [](const int& v) { return v * 0.5; });
    // The source element is 202, and half of it is 101.
    EXPECT_EQ(doubled.at({2, 2}), 101.0);
    EXPECT_EQ(doubled.resolution, 4);
}

TEST(Array2D, ConversionChecksTheSourceElement) {
    const auto grid = numbered({2, 2});
    // The message gives the size of the requested type first, then that of the source element.
    expectThrowsText([&] { Array2D<int>::converted<double>(grid, [](const double& v) { return int(v); }); },
                           "Size of converting data type doesn't match input, 8 4");
    // Same size, other type: the downcast notices.
    EXPECT_THROW(Array2D<int>::converted<float>(grid, [](const float& v) { return int(v); }), std::bad_cast);
}

// Unlike a conversion, a cast compares only the element sizes: int to float passes with the bytes
// reinterpreted, double to float is refused.
TEST(Array2D, CastTakesOverTheBlockOnlyWhenSizesAgree) {
    std::unique_ptr<Array2DGeneric> generic = std::make_unique<Array2D<int>>(numbered({2, 3}));
    Array2D<float> asFloats(std::move(generic));
    EXPECT_EQ(asFloats.size, glm::ivec2(2, 3));
    EXPECT_TRUE(asFloats.hasData);

    std::unique_ptr<Array2DGeneric> wide = std::make_unique<Array2D<double>>(glm::ivec2{2, 2}, 1);
    expectThrowsText([&] { Array2D<float> cast(std::move(wide)); }, "Casting data of different sizes: 8 to 4");
}

TEST(CellFormats, BiomeConversionsMapBytesToUnitFloats) {
    Array2D<std::array<unsigned char, 12>> raw({2, 1}, 1);
    raw.at({0, 0}).fill(255);
    raw.at({1, 0})[0] = 15;
    const auto biomes = Layers::Biomes::BiomeFormat::convert(raw);
    for (float v : biomes.at({0, 0}).values)
        EXPECT_EQ(v, 1.0f);
    // Byte 15 becomes 15 / 255, and multiplying by 255 must give exactly 15 again.
    EXPECT_EQ(biomes.at({1, 0}).values[0] * 255.0f, 15.0f);

    // convertRow wants one row of four bytes, not the whole cell.
    EXPECT_THROW(Layers::Biomes::BiomeFormat::convertRow(raw), Exception);
    Array2D<std::array<unsigned char, 4>> row({1, 1}, 1);
    row.at({0, 0}) = {0, 51, 102, 255};
    const auto point = Layers::Biomes::BiomeFormat::convertRow(row).at({0, 0});
    // 51 / 255 is 0.2.
    EXPECT_FLOAT_EQ(point.values[1], 0.2f);
    EXPECT_EQ(point.values[3], 1.0f);
}

TEST(CellFormats, SeasonRowsMapTo16BitUnitFloats) {
    Array2D<std::array<unsigned short, 4>> raw({1, 1}, 1);
    raw.at({0, 0}) = {65535, 0, 32768, 1};
    const auto seasons = Layers::RainfallFormat::convertSeasonRow(raw).at({0, 0});
    EXPECT_EQ(seasons[0], 1.0f);
    EXPECT_EQ(seasons[1], 0.0f);
    // The divisor is 65535, not 65536, so 32768 comes out slightly above one half.
    EXPECT_FLOAT_EQ(seasons[2], 32768.0f / 65535.0f);
}

// The six floats pass through unchanged, even outside 0 to 1, while the two bytes are divided by
// 255.
TEST(CellFormats, IceConversionKeepsFloatsAndScalesBytes) {
    Array2D<Layers::IceFormatGPU> raw({1, 1}, 1);
    auto& texel = raw.at({0, 0});
    for (int i = 0; i < 4; ++i)
        texel.row0[i] = 1.5f + i;
    texel.row1[0] = -3.0f;
    texel.row1[1] = 8.25f;
    texel.row2[0] = 255;
    texel.row2[1] = 0;
    const auto cell = Layers::IceFormat::convert(raw).at({0, 0});
    EXPECT_EQ(cell.values, (std::array<float, 8>{1.5f, 2.5f, 3.5f, 4.5f, -3.0f, 8.25f, 1.0f, 0.0f}));

    Array2D<std::array<float, 8>> wrong({1, 1}, 1);
    // Four floats, two floats and two bytes make 26 bytes. Eight floats, the size of an already
    // converted cell, make 32 and are refused.
    expectThrowsText([&] { Layers::IceFormat::convert(wrong); },
                           "Size of converting data type doesn't match input, 26 32");
}

} // namespace
