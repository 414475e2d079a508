/*
 * Checks the map-reduce operations, which sum or maximise one channel of a texture row on the GPU,
 * against figures worked out on the CPU. Two tests need only static functions: the level sizes of
 * the reduction chain and the shader file names. The tests that run an operation fill a source
 * layer's textures, keep the expected values aside, build a Sum or Max over a one-cell target,
 * call run and read the target's first channel back. The rest covers when the chain's buffers are
 * built, that they are reused, and what Max does with several rows.
 */
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Operations/MapReduce/Max.h"
#include "Simulation/Data/Operations/MapReduce/Sum.h"
#include "Simulation/Data/LayerTestSupport.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <limits>
#include <random>

namespace {

using namespace Simulation::Data;
using Operations::MapReduce::Base;
using Operations::MapReduce::Max;
using Operations::MapReduce::Sum;
using LayerTestSupport::TestLayer;

// A level is half the one before, rounded down, and a side that has reached 1 stays there until
// the other does too: 125 x 75 gives 62 x 37, and 1 x 5 gives 1 x 2, then 1 x 1. The list starts
// with the full size, so a 1 x 1 map still has one level.
TEST(MapReduceChainTest, LevelsHalveDownToOneCell) {
    struct Case {
        glm::ivec2 size;
        std::vector<glm::ivec2> levels;
    };
    const Case cases[] = {
        {{1000, 600},
         {{1000, 600}, {500, 300}, {250, 150}, {125, 75}, {62, 37}, {31, 18}, {15, 9}, {7, 4}, {3, 2}, {1, 1}}},
        {{1, 1}, {{1, 1}}},
        {{3, 1}, {{3, 1}, {1, 1}}},
        {{1, 5}, {{1, 5}, {1, 2}, {1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base::chainSizes(c.size), c.levels) << c.size.x << "x" << c.size.y;
}

// Two to four inputs pick the shader files with the suffix x2 to x4. Five inputs have no variant,
// and the single-input names come back rather than a name ending in x5.
TEST(MapReduceChainTest, ProgramFilesByInputCount) {
    struct Case {
        std::size_t inputs;
        const char* map;
        const char* reduce;
        const char* copy;
    };
    const Case cases[] = {
        {1, "map_reduce/sum_map.frag", "map_reduce/sum_reduce.frag", "map_reduce/copy.frag"},
        {2, "map_reduce/sum_mapx2.frag", "map_reduce/sum_reducex2.frag", "map_reduce/copyx2.frag"},
        {3, "map_reduce/sum_mapx3.frag", "map_reduce/sum_reducex3.frag", "map_reduce/copyx3.frag"},
        {4, "map_reduce/sum_mapx4.frag", "map_reduce/sum_reducex4.frag", "map_reduce/copyx4.frag"},
        {5, "map_reduce/sum_map.frag", "map_reduce/sum_reduce.frag", "map_reduce/copy.frag"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sum::programNames(c.inputs).first, c.map) << c.inputs;
        EXPECT_EQ(Sum::programNames(c.inputs).second, c.reduce) << c.inputs;
        EXPECT_EQ(Base::copyProgramName(c.inputs), c.copy) << c.inputs;
    }
}

// Fills a row's texture directly: the layers' own writer does not take
// bytes, and the test wants each format's exact texels.
struct RowFormat {
    GLint internalFormat;
    // Must agree with internalFormat: it sizes the float uploads in fillRow and chooses between
    // GL_RGBA and GL_RED there.
    int channels;
    const char* name;
};

constexpr RowFormat rgba32f{GL_RGBA32F, 4, "GL_RGBA32F"};
constexpr RowFormat rg16{GL_RG16, 2, "GL_RG16"};
constexpr RowFormat r8{GL_R8, 1, "GL_R8"};
constexpr RowFormat r32f{GL_R32F, 1, "GL_R32F"};

// The values a row holds as the GPU reads them, four channels a cell.
using Values = std::vector<std::array<float, 4>>;

// Uploads random texels to one row and returns what a shader reads from them. Channels the format
// lacks keep the starting 0, 0, 0, 1, which are the values GL supplies for them. The caller's
// generator carries on from row to row, so the rows differ, yet a fixed seed repeats them.
Values fillRow(Layers::Layer& layer, int row, const RowFormat& format, std::mt19937& random) {
    const std::size_t cells = std::size_t(layer.size.x) * std::size_t(layer.size.y);
    Values values(cells, {0.0f, 0.0f, 0.0f, 1.0f});
    const auto& texture = layer.getGPUData()->textures[std::size_t(row)].texture;
    if (format.internalFormat == GL_RGBA32F || format.internalFormat == GL_R32F) {
        std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
        std::vector<float> texels(cells * std::size_t(format.channels));
        for (std::size_t i = 0; i < cells; ++i)
            for (int c = 0; c < format.channels; ++c)
                values[i][std::size_t(c)] = texels[i * std::size_t(format.channels) + std::size_t(c)] = uniform(random);
        texture->update(texels.data(), format.channels == 4 ? GL_RGBA : GL_RED, GL_FLOAT, 0, layer.size.x,
                        layer.size.y);
    } else if (format.internalFormat == GL_RG16) {
        std::vector<std::uint16_t> texels(cells * 2);
        for (std::size_t i = 0; i < cells; ++i)
            for (std::size_t c = 0; c < 2; ++c) {
                texels[i * 2 + c] = std::uint16_t(random() & 0xFFFF);
                // GL reads a normalised short as value / 65535, so 13107 becomes 0.2; the expected
                // sum has to use the same scale.
                values[i][c] = float(texels[i * 2 + c]) / 65535.0f;
            }
        texture->update(texels.data(), GL_RG, GL_UNSIGNED_SHORT, 0, layer.size.x, layer.size.y);
    } else {
        std::vector<std::uint8_t> texels(cells);
        for (std::size_t i = 0; i < cells; ++i) {
            texels[i] = std::uint8_t(random() & 0xFF);
            values[i][0] = float(texels[i]) / 255.0f;
        }
        // Rows of single bytes need not be a multiple of four long. With an alignment of 4, GL
        // would step 48 bytes for a row of 45 cells and skew the image. The usual 4 is put back
        // for later uploads.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        texture->update(texels.data(), GL_RED, GL_UNSIGNED_BYTE, 0, layer.size.x, layer.size.y);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return values;
}

// The target is a single cell, the size of the chain's last level, with one row for the result of
// each input row.
std::shared_ptr<Layers::Layer> singleBufferedTarget(int rows) {
    auto target = std::make_shared<Layers::Generic>(rows, "measures", glm::ivec2(1, 1), glm::ivec2(0, 0), 1);
    target->doubleBuffered = false;
    return target;
}

// Takes the row's data as four floats a cell, so the target's rows must be float RGBA. The result
// is in the first channel, whichever source channel was reduced.
float resultOf(const Layers::Layer& target, unsigned row) {
    Array2D<std::array<float, 4>> cell(target.readRow(row));
    return cell.at({0, 0})[0];
}

class MapReduceTest : public GLTest {};

struct Reduction {
    const char* label;
    std::vector<RowFormat> rows;
    bool max;
    // The source channel to reduce. It applies to all rows of a case, so the cases with several
    // rows use 0, the one channel that their formats share.
    unsigned attributeOffset;
    bool subset;
};

TEST_F(MapReduceTest, ReductionsMatchTheSameSumOrMaximumOnTheCpu) {
    const glm::ivec2 size(45, 38); // odd levels leave cells over
    // The start is inclusive and the end exclusive: columns 5 to 30 and rows 7 to 19, 26 x 13 =
    // 338 cells. The same bounds go to the cases without a subset, where they must have no effect.
    const glm::ivec2 subsetStart(5, 7), subsetEnd(31, 20);
    const Reduction cases[] = {
        {"sum GL_RGBA32F channel 0", {rgba32f}, false, 0, false},
        {"sum GL_RGBA32F channel 1", {rgba32f}, false, 1, false},
        {"sum GL_RGBA32F channel 2, subset", {rgba32f}, false, 2, true},
        {"sum GL_RGBA32F channel 3", {rgba32f}, false, 3, false},
        {"sum GL_RG16 channel 1", {rg16}, false, 1, false},
        {"sum GL_R8", {r8}, false, 0, false},
        {"sum GL_R32F, subset", {r32f}, false, 0, true},
        {"sum of two rows of mixed types", {rgba32f, r8}, false, 0, false},
        {"sum of three rows", {rgba32f, rg16, r32f}, false, 0, true},
        {"sum of four rows", {r8, rg16, r32f, rgba32f}, false, 0, false},
        {"max GL_RGBA32F channel 3", {rgba32f}, true, 3, false},
        {"max GL_RG16, subset", {rg16}, true, 1, true},
        {"max GL_R8", {r8}, true, 0, false},
        {"max GL_R32F", {r32f}, true, 0, false},
    };
    std::mt19937 random(132);
    for (const Reduction& c : cases) {
        std::vector<GLint> formats;
        for (const RowFormat& format : c.rows)
            formats.push_back(format.internalFormat);
        auto source = std::make_shared<TestLayer>(formats, size);
        std::vector<Base::Input> inputs;
        std::vector<Values> rows;
        // Inputs are added in row order because the result of input n is looked for in row n of
        // the target.
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            rows.push_back(fillRow(*source, int(row), c.rows[row], random));
            inputs.emplace_back(source, int(row));
        }
        auto target = singleBufferedTarget(int(c.rows.size()));
        std::unique_ptr<Base> operation;
        if (c.max)
            operation = std::make_unique<Max>(inputs, target, c.attributeOffset, c.subset, subsetStart, subsetEnd);
        else
            operation = std::make_unique<Sum>(inputs, target, c.attributeOffset, c.subset, subsetStart, subsetEnd);
        operation->run();

        for (std::size_t row = 0; row < rows.size(); ++row) {
            // The neutral start for each operation: minus infinity loses to any value, where a
            // zero would hide a maximum below it.
            double expected = c.max ? -std::numeric_limits<double>::infinity() : 0.0;
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x) {
                    const bool counted = !c.subset || (x >= subsetStart.x && y >= subsetStart.y &&
                                                       x < subsetEnd.x && y < subsetEnd.y);
                    if (!counted)
                        continue;
                    const double v = rows[row][std::size_t(y * size.x + x)][c.attributeOffset];
                    expected = c.max ? std::max(expected, v) : expected + v;
                }
            // The CPU adds in double, so the tolerance is there for the GPU's float rounding. It
            // grows with the result: a sum near 855, the average for 1710 cells between 0 and 1,
            // may be off by about 0.0086.
            EXPECT_NEAR(resultOf(*target, unsigned(row)), expected, std::abs(expected) * 1e-5)
                << c.label << ", row " << row;
        }
    }
}

// A byte of 255 reads as 1.0, so 64 x 64 cells sum to 4096. A normalised byte texture would stop
// at 1, so the chain's levels and the target have to hold floats even when the source holds bytes.
TEST_F(MapReduceTest, BytesAtTheirLargestSumPastOne) {
    const glm::ivec2 size(64, 64);
    auto source = std::make_shared<TestLayer>(std::vector<GLint>{GL_R8}, size);
    std::vector<std::uint8_t> full(64 * 64, 255);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    source->getGPUData()->textures[0].texture->update(full.data(), GL_RED, GL_UNSIGNED_BYTE, 0, 64, 64);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    auto target = singleBufferedTarget(1);
    Sum sum({{source, 0}}, target, 0, false, {0, 0}, {0, 0});
    sum.run();
    EXPECT_FLOAT_EQ(resultOf(*target, 0), 4096.0f);
}

// Even levels are read a whole 2 x 2 block at a time; once a level is one
// cell high the blocks are 2 x 1, and a maximum of negative values must not
// pick up a zero from past the level's edge.
TEST_F(MapReduceTest, ThinLevelsOfNegativeValuesReduceExactly) {
    const glm::ivec2 size(64, 4); // 32 x 2, then 16 x 1 down to 1 x 1
    auto source = std::make_shared<TestLayer>(std::vector<GLint>{GL_R32F}, size);
    std::vector<float> texels(std::size_t(size.x * size.y));
    double total = 0.0;
    // The pattern runs from -1 down to -7 and repeats after 13 cells, so a stray zero would win
    // the maximum.
    for (std::size_t i = 0; i < texels.size(); ++i)
        total += texels[i] = -1.0f - float(i % 13) * 0.5f;
    // Index 77 is column 13 of row 1, the last cell of the 2 x 2 block that starts at (12, 0).
    texels[77] = -0.25f; // the largest, off every block corner
    // Cell 77 held -1 - 12 * 0.5 = -7 when it was added, so the total rises by 6.75 to follow the
    // new value.
    total += -0.25 - (-1.0 - double(77 % 13) * 0.5);
    source->getGPUData()->textures[0].texture->update(texels.data(), GL_RED, GL_FLOAT, 0, size.x, size.y);
    auto sumTarget = singleBufferedTarget(1);
    auto maxTarget = singleBufferedTarget(1);
    Sum sum({{source, 0}}, sumTarget, 0, false, {0, 0}, {0, 0});
    Max max({{source, 0}}, maxTarget, 0, false, {0, 0}, {0, 0});
    sum.run();
    max.run();
    EXPECT_NEAR(resultOf(*sumTarget, 0), total, std::abs(total) * 1e-5);
    EXPECT_FLOAT_EQ(resultOf(*maxTarget, 0), -0.25f);
}

// A 20 x 12 source passes through 10 x 6, 5 x 3 and 2 x 1 to 1 x 1, five levels. The constructor
// picks the programs, but the buffers wait for the first run.
TEST_F(MapReduceTest, TheChainIsBuiltOnceAndReused) {
    auto source = std::make_shared<TestLayer>(std::vector<GLint>{GL_RGBA32F, GL_RGBA32F, GL_RGBA32F}, glm::ivec2(20, 12));
    std::mt19937 random(7);
    for (int row = 0; row < 3; ++row)
        fillRow(*source, row, rgba32f, random);
    auto target = singleBufferedTarget(3);
    Sum sum({{source, 0}, {source, 1}, {source, 2}}, target, 0, false, {0, 0}, {0, 0});
    EXPECT_EQ(sum.getMapProgram(), Base::getProgram("map_reduce/map.vert", "map_reduce/sum_mapx3.frag"));
    EXPECT_EQ(sum.getReduceProgram(), Base::getProgram("map_reduce/reduce.vert", "map_reduce/sum_reducex3.frag"));
    EXPECT_EQ(sum.getCopyProgram(), Base::getProgram("operations/default.vert", "map_reduce/copyx3.frag"));
    EXPECT_TRUE(sum.getBuffers().empty());
    sum.run();
    const auto levels = Base::chainSizes({20, 12});
    ASSERT_EQ(sum.getBuffers().size(), levels.size());
    // The address shows whether the second run kept the buffers, and the unchanged result shows
    // that nothing left in them from the first run is added in.
    const GPUData* first = sum.getBuffers().front().get();
    const float once = resultOf(*target, 1);
    sum.run();
    EXPECT_EQ(sum.getBuffers().size(), levels.size());
    EXPECT_EQ(sum.getBuffers().front().get(), first);
    EXPECT_FLOAT_EQ(resultOf(*target, 1), once);
    // A level needs one texture for each input row, three here, and a framebuffer to draw into.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(sum.getBuffers()[i]->size, levels[i]);
        EXPECT_EQ(sum.getBuffers()[i]->textures.size(), 3u);
        EXPECT_TRUE(sum.getBuffers()[i]->framebuffer);
    }
}

// Max reports several rows as soon as it is constructed, without a run, and still takes its
// single-row map program.
TEST_F(MapReduceTest, AMaximumOverSeveralRowsIsReported) {
    auto source = std::make_shared<TestLayer>(std::vector<GLint>{GL_RGBA32F, GL_RGBA32F}, glm::ivec2(4, 4));
    Max max({{source, 0}, {source, 1}}, singleBufferedTarget(2), 0, false, {0, 0}, {0, 0});
    EXPECT_TRUE(LayerTestSupport::reported("not implemented"));
    EXPECT_EQ(max.getMapProgram(), Base::getProgram("map_reduce/map.vert", Max::mapName));
}

} // namespace
