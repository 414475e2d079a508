/*
 * Checks how a world's grid is mapped onto a finer output grid, on worlds small enough to work out
 * by hand. A test edits the channels of a SnapshotArrays, turns it into world data with take() and
 * constructs a Rasteriser on that, so edits have to come before take(). Construction settles each
 * output cell's square, triangle, corner weights and river depth, which cell() returns; sample()
 * and landHeight() derive heights, water, biomes and rock from them. Rock columns and the choice
 * of the dominant corner are also tested directly, through static functions that need no world.
 */
#include "Snapshot.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Export/Rasteriser.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

using namespace SnapshotSupport;
using Simulation::Export::Rasteriser;

// Marks an output cell that no river line crosses. Being the lowest finite float, it lies below
// every real depth, so it cannot be mistaken for a shallow river.
constexpr float noRiver = std::numeric_limits<float>::lowest();

// A 3 x 3 world whose second square, (1, 0), is split along (0,0)-(1,1).
WorldData twoSquares() {
    SnapshotArrays arrays({3, 3}, 1);
    // Channel 2 of waterOffset turns the square's diagonal; channels 0 and 1, which later tests
    // set, move the vertex in x and y.
    arrays.waterOffset.at({1, 0}).values[2] = 1.0f;
    return arrays.take();
}

TEST(Rasteriser, EachTriangleKindWithItsWeights) {
    auto world = twoSquares();
    // Four output cells per world cell: output (x, y) lies at (x, y) / 4.
    const Rasteriser rasteriser(world, {12, 12}, {0.0f, 0.0f});
    // Kinds 0 and 1 are the halves of a square split along (1,0)-(0,1), kinds 2 and 3 those of one
    // split along (0,0)-(1,1). A point on the diagonal belongs to the higher kind of the pair. For
    // example, output (7, 1) lies (0.75, 0.25) into square (1, 0): its weights are 1 - 0.75 = 0.25
    // for the near corner, 0.75 - 0.25 = 0.5 for the eastern one and 0.25 for the far one.
    struct Case {
        glm::ivec2 output;
        int kind;
        glm::ivec2 cell;
        std::array<float, 3> weights;
    };
    const Case cases[] = {
        {{1, 1}, 0, {0, 0}, {0.5f, 0.25f, 0.25f}},  // (0.25, 0.25)
        {{3, 3}, 1, {0, 0}, {0.25f, 0.5f, 0.25f}},  // (0.75, 0.75)
        {{2, 2}, 1, {0, 0}, {0.5f, 0.0f, 0.5f}},    // on the diagonal (1,0)-(0,1)
        {{7, 1}, 2, {1, 0}, {0.25f, 0.5f, 0.25f}},  // (1.75, 0.25)
        {{5, 3}, 3, {1, 0}, {0.25f, 0.25f, 0.5f}},  // (1.25, 0.75)
        {{6, 2}, 3, {1, 0}, {0.5f, 0.5f, 0.0f}},    // on the diagonal (1,0)-(2,1)
    };
    for (const Case& c : cases) {
        const Rasteriser::Cell& found = rasteriser.cell(c.output);
        EXPECT_EQ(found.triangle, c.kind) << c.output.x << "," << c.output.y;
        EXPECT_EQ(found.cell, c.cell) << c.output.x << "," << c.output.y;
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(found.weights[k], c.weights[k], 1e-6f) << c.output.x << "," << c.output.y << " corner " << k;
        // No water was set to flow in this world, so the cells keep the mark for no river.
        EXPECT_EQ(found.riverDepth, noRiver);
    }
}

TEST(Rasteriser, WeightsFollowTheMovedVertices) {
    // The far corner of square (0, 0) moved to (1.5, 1.5): the point (0.75,
    // 0.75) stays in the upper half, its weights now those of the moved
    // triangle (1, 0), (1.5, 1.5), (0, 1).
    SnapshotArrays arrays({3, 3}, 1);
    arrays.waterOffset.at({1, 1}).values = {0.5f, 0.5f, 0.0f, 0.0f};
    auto world = arrays.take();
    const Rasteriser rasteriser(world, {12, 12}, {0.0f, 0.0f});
    const auto& found = rasteriser.cell({3, 3});
    EXPECT_EQ(found.cell, glm::ivec2(0, 0));
    EXPECT_EQ(found.triangle, 1);
    // The weights solve w0 + 1.5 w1 = 0.75 for x and 1.5 w1 + w2 = 0.75 for y with a sum of 1,
    // which gives w1 = 0.25 and w0 = w2 = 0.75 - 0.375 = 0.375. Unmoved vertices would give 0.25,
    // 0.5, 0.25.
    EXPECT_NEAR(found.weights[0], 0.375f, 1e-6f);
    EXPECT_NEAR(found.weights[1], 0.25f, 1e-6f);
    EXPECT_NEAR(found.weights[2], 0.375f, 1e-6f);
}

TEST(Rasteriser, APointTheOffsetsLeaveOutsideEverySquareSamplesTheSquareItLiesIn) {
    // The western column of vertices moved 0.3 east: the map's west edge,
    // (0, 1.5), lies in no square. It samples square (0, 1), whose corners
    // hold 100 and 400, not square (0, 0) 1.5 cells away.
    SnapshotArrays arrays({3, 3}, 1);
    // The height grows with the square of y, so the two squares have different slopes. With a
    // linear height, extending square (0, 0) would give the same value as square (0, 1) and the
    // test could not tell them apart.
    arrays.setLand([](glm::ivec2 p) { return 100.0f * float(p.y * p.y); });
    for (int y = 0; y < 3; ++y)
        arrays.waterOffset.at({0, y}).values = {0.3f, 0.0f, 0.0f, 0.0f};
    auto world = arrays.take();
    const Rasteriser rasteriser(world, {12, 12}, {0.0f, 0.0f});
    EXPECT_EQ(rasteriser.cell({0, 6}).cell, glm::ivec2(0, 1));
    // Output (0, 6) is at y = 1.5, halfway between 100 and 400.
    EXPECT_NEAR(rasteriser.landHeight({0, 6}), 250.0f, 1e-3f);
}

TEST(Rasteriser, OutputMayNotBeCoarserThanTheWorld) {
    SnapshotArrays arrays({4, 4}, 1);
    auto world = arrays.take();
    // A scale of zero leaves the choice to the constructor. The rows with a scale show that it
    // decides, not the output size: 8 x 8 is larger than the 4 x 4 world but is refused at scale
    // 2, even if just one axis has it. Sizes of zero or below get an error of their own that
    // quotes them.
    struct Case {
        glm::ivec2 output;
        glm::vec2 scale;
        const char* error;
    };
    const Case cases[] = {
        {{4, 4}, {0.0f, 0.0f}, nullptr},
        {{16, 2}, {0.0f, 0.0f}, nullptr},  // one scale for both axes
        {{4, 4}, {0.5f, 0.5f}, nullptr},
        {{3, 3}, {0.0f, 0.0f}, "rasterised dimensions smaller than world dimensions"},
        {{8, 8}, {2.0f, 2.0f}, "rasterised dimensions smaller than world dimensions"},
        {{8, 8}, {0.5f, 2.0f}, "rasterised dimensions smaller than world dimensions"},
        {{0, 4}, {0.0f, 0.0f}, "invalid rasterised dimensions 0x4"},
        {{4, -1}, {0.0f, 0.0f}, "invalid rasterised dimensions 4x-1"},
    };
    for (const Case& c : cases) {
        try {
            const Rasteriser rasteriser(world, c.output, c.scale);
            // Reached when construction succeeds, which is right just for the rows whose error is
            // null.
            EXPECT_EQ(c.error, nullptr) << c.output.x << "x" << c.output.y;
        } catch (const Rasteriser::Exception& error) {
            // An error in a row that expects none ends the test here, with the message shown.
            ASSERT_NE(c.error, nullptr) << error.what();
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(Rasteriser, CellsOutsideTheGridAreRefused) {
    SnapshotArrays arrays({4, 4}, 1);
    auto world = arrays.take();
    const Rasteriser rasteriser(world, {8, 6}, {0.0f, 0.0f});
    // The grid runs from (0, 0) to (7, 5). Two positions lie in the row just past the end and two
    // have a negative coordinate; contains() and cell() have to agree on all four.
    for (const glm::ivec2 position : {glm::ivec2(0, 6), glm::ivec2(-1, 0), glm::ivec2(7, 6), glm::ivec2(0, -1)}) {
        EXPECT_FALSE(rasteriser.contains(position));
        try {
            // The result is dropped because the exception is what counts.
            rasteriser.cell(position);
            ADD_FAILURE() << position.x << "," << position.y;
        } catch (const Rasteriser::Exception& error) {
            EXPECT_STREQ(error.what(), "invalid position: rasterised point index out of bounds");
        }
    }
    EXPECT_TRUE(rasteriser.contains({7, 5}));
    EXPECT_NO_THROW(rasteriser.cell({7, 5}));
}

TEST(Rasteriser, TheLargestWeightPicksTheCornerAndTiesGoLater) {
    // Only the order of the weights matters, so they need not add up to 1 and may be negative. On
    // a tie the later corner wins: 0.4, 0.4, 0.2 gives corner 1, and three equal weights give
    // corner 2.
    struct Case {
        std::array<float, 3> weights;
        int corner;
    };
    const Case cases[] = {
        {{0.2f, 0.4f, 0.4f}, 2}, {{0.4f, 0.4f, 0.2f}, 1}, {{0.4f, 0.2f, 0.4f}, 2}, {{0.5f, 0.3f, 0.2f}, 0},
        {{0.2f, 0.5f, 0.3f}, 1}, {{0.2f, 0.3f, 0.5f}, 2}, {{1.0f, 1.0f, 1.0f}, 2}, {{0.6f, -0.1f, 0.5f}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rasteriser::dominantCorner(c.weights), c.corner)
            << c.weights[0] << " " << c.weights[1] << " " << c.weights[2];
}

TEST(Rasteriser, EqualWeightsAtCornersOneAndTwoSampleCornerTwo) {
    SnapshotArrays arrays({3, 3}, 1);
    arrays.setLand([](glm::ivec2 p) { return float(10 * p.x + 100 * p.y); });
    // Corner 1 of square (0, 0) is (1, 0), corner 2 is (0, 1).
    arrays.biome.at({1, 0}).values[0] = 3.0f / 255.0f;
    // Biome ids are stored as id / 255. Channel 0 holds the first id, channel 4 the second and
    // channel 5 the second's weight, which leaves 1 - 0.25 = 0.75 for the first. Corner 1 has
    // biome 3, so picking the wrong corner would show.
    arrays.biome.at({0, 1}).values[0] = 7.0f / 255.0f;
    arrays.biome.at({0, 1}).values[4] = 9.0f / 255.0f;
    arrays.biome.at({0, 1}).values[5] = 0.25f;
    arrays.rockProperties.at({0, 1}).values[1] = 6.0f;
    auto world = arrays.take();
    // Five output cells per world cell: output (2, 2) lies at (0.4, 0.4).
    const Rasteriser rasteriser(world, {15, 15}, {0.0f, 0.0f});
    const auto& found = rasteriser.cell({2, 2});
    ASSERT_EQ(found.triangle, 0);
    // The tie has to be exact, because the smallest rounding difference would pick the corner by
    // size and the tie rule would go untested.
    ASSERT_EQ(found.weights[1], found.weights[2]);
    const auto sample = rasteriser.sample({2, 2});
    EXPECT_EQ(sample.position, glm::ivec2(2, 2));
    // The weights are 0.2, 0.4 and 0.4 over heights 0, 10 and 100, which gives 44. Heights are
    // interpolated, whereas biomes and rock come whole from the dominant corner.
    EXPECT_NEAR(sample.landHeight, 0.4f * 10.0f + 0.4f * 100.0f, 1e-4f);
    EXPECT_EQ(rasteriser.landHeight({2, 2}), sample.landHeight);
    EXPECT_EQ(sample.biomes[0].id, 7);
    EXPECT_FLOAT_EQ(sample.biomes[0].weight, 0.75f);
    EXPECT_EQ(sample.biomes[1].id, 9);
    EXPECT_FLOAT_EQ(sample.biomes[1].weight, 0.25f);
    // Slots without a biome hold id 15 and weight 0.
    for (std::size_t i : {2u, 3u}) {
        EXPECT_EQ(sample.biomes[i].id, 15);
        EXPECT_EQ(sample.biomes[i].weight, 0.0f);
    }
    // The column is the one of (0, 1), from its own land height.
    EXPECT_EQ(sample.layers[0].type, 0);
    EXPECT_EQ(sample.layers[0].thickness, 6.0f);
    // The column starts at the corner's height of 100, so the soil ends at 94; from the
    // interpolated height of 44 it would end at 38.
    EXPECT_EQ(sample.layers[0].bottom, 100.0f - 6.0f);
}

// Each value from the channel that holds it; the neighbouring channels hold
// values that would show if a wrong one were read.
TEST(Rasteriser, SampleInterpolatesWaterCoverAndIce) {
    namespace Layout = Simulation::Data::Layers::Layout;
    SnapshotArrays arrays({3, 3}, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Water x deep over land at 10; the water mesh's surface sits
            // under the land where the cell is dry, as the water passes write it.
            auto& water = arrays.water.at({x, y}).values;
            water[Layout::Water::landHeight.element] = 10.0f;
            water[Layout::Water::waterDepth.element] = float(x);
            water[Layout::Water::surfaceHeight.element] = 10.0f + float(x);
            water[Layout::Water::displayHeight.element] = x == 0 ? 9.0f : 10.0f + float(x);
            auto& biome = arrays.biome.at({x, y}).values;
            biome[Layout::Biome::grassColour.element] = 0.9f;
            biome[Layout::Biome::grassCoverage.element] = 0.25f;
            biome[Layout::Biome::shrubsColour.element] = 1.0f;
            biome[Layout::Biome::marshCoverage.element] = 0.5f * float(y);
            auto& ice = arrays.ice.at({x, y}).values;
            ice[Layout::Ice::thickness.element] = x == 0 ? -8.0f : 2.0f;
            ice[Layout::Ice::sediment.element] = 100.0f;
            ice[Layout::Ice::snowCover.element] = x == 0 ? 1.0f : 0.0f;
        }
    auto world = arrays.take();
    const Rasteriser rasteriser(world, {12, 12}, {0.0f, 0.0f});
    // (0.25, 0.25): weights 0.5 at (0, 0), 0.25 at (1, 0) and at (0, 1).
    auto sample = rasteriser.sample({1, 1});
    // Column x = 0 has 0.75 of the weight and no water, and x = 1 has 0.25 at depth 1. Taking the
    // display height minus the land instead would give -0.75 + 0.25 = -0.5.
    EXPECT_FLOAT_EQ(sample.waterDepth, 0.25f);
    EXPECT_FLOAT_EQ(sample.coverA, 0.25f);
    // The marsh coverage is 0.5 at y = 1, where 0.25 of the weight lies.
    EXPECT_FLOAT_EQ(sample.coverB, 0.125f);
    // Ice is cut off at zero per corner, before weighting: 0.25 * 2 = 0.5. Averaging first would
    // give -6 + 0.5 = -5.5, and so no ice at all.
    EXPECT_FLOAT_EQ(sample.iceThickness, 0.5f) << "negative ice counts as none";
    EXPECT_TRUE(sample.snow) << "0.75 of the weight on snow";
    // (0.75, 0.75): weights 0.25 at (1, 0), 0.5 at (1, 1), 0.25 at (0, 1).
    sample = rasteriser.sample({3, 3});
    EXPECT_FLOAT_EQ(sample.waterDepth, 0.75f);
    EXPECT_FALSE(sample.snow) << "0.25 of the weight on snow";
}

struct RiverCase {
    const char* name;
    float depth;
    float code;
    int outputSide;
    // The offset of the downstream neighbour's vertex.
    glm::vec2 targetOffset;
    // The output cells expected to carry a river depth, in row order (y, then x), because the
    // whole list is compared with the scan below.
    std::vector<glm::ivec2> written;
};

// A 4 x 4 world with one wet cell at (1, 1) and nothing else flowing.
TEST(Rasteriser, RiverLines) {
    // Codes 1, 2 and 3 lead to the neighbour at x + 1, y + 1 and x - 1. In the slanted case there
    // are two output cells per world cell, so the line runs from (2, 2) to the moved vertex (2,
    // 1.5), which is output (4, 3). It steps through (3, 2) and (3, 3) without cutting a corner,
    // and the target is left out.
    const RiverCase cases[] = {
        {"to the next output cell: the source only", 0.5f, 1.0f, 4, {}, {{1, 1}}},
        {"four output cells down, the target left out", 0.5f, 2.0f, 16, {}, {{4, 4}, {4, 5}, {4, 6}, {4, 7}}},
        {"a slanted line is four-connected", 0.5f, 1.0f, 8, {0.0f, 0.5f}, {{2, 2}, {3, 2}, {3, 3}}},
        {"exactly 0.02 deep: no line", 0.02f, 1.0f, 16, {}, {}},
        {"a flow code of 4: no line", 0.5f, 4.0f, 16, {}, {}},
        {"a code of 2.5 rounds away from zero, to 3 (west)", 0.5f, 2.5f, 8, {}, {{1, 2}, {2, 2}}},
    };
    for (const RiverCase& c : cases) {
        SnapshotArrays arrays({4, 4}, 1);
        arrays.water.at({1, 1}).values[1] = c.depth;
        arrays.water.at({1, 1}).values[8] = c.code;
        // Water this shallow is below the 0.02 that a line needs, so the neighbour draws none of
        // its own.
        arrays.water.at({1, 2}).values[1] = 0.01f;
        arrays.waterOffset.at({2, 1}).values = {c.targetOffset.x, c.targetOffset.y, 0.0f, 0.0f};
        auto world = arrays.take();
        const Rasteriser rasteriser(world, {c.outputSide, c.outputSide}, {0.0f, 0.0f});
        std::vector<glm::ivec2> written;
        for (int y = 0; y < c.outputSide; ++y)
            for (int x = 0; x < c.outputSide; ++x)
                if (rasteriser.cell({x, y}).riverDepth != noRiver)
                    written.push_back({x, y});
        EXPECT_EQ(written, c.written) << c.name;
    }
}

TEST(Rasteriser, RiverDepthRunsTowardsTheTargetsWater) {
    SnapshotArrays arrays({4, 4}, 1);
    arrays.water.at({1, 1}).values[1] = 0.5f;
    arrays.water.at({1, 1}).values[8] = 2.0f;
    arrays.water.at({1, 2}).values[1] = 0.01f;
    arrays.water.at({1, 2}).values[3] = 0.01f;
    auto world = arrays.take();
    const Rasteriser rasteriser(world, {16, 16}, {0.0f, 0.0f});
    // The depth changes evenly over the four output cells between the two vertices: 0.5, 0.3775,
    // 0.255, 0.1325. The target's 0.01 would be the fifth value and is not drawn.
    const float step = (0.01f - 0.5f) / 4.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(rasteriser.cell({4, 4 + i}).riverDepth, 0.5f + float(i) * step, 1e-6f) << i;
    // The drawn depth wins over the shallower interpolated water.
    EXPECT_NEAR(rasteriser.sample({4, 5}).waterDepth, 0.5f + step, 1e-6f);
}

TEST(Rasteriser, AnInvalidFlowCodeIsReportedWithItsValue) {
    SnapshotArrays arrays({4, 4}, 1);
    arrays.water.at({2, 2}).values[1] = 1.0f;
    arrays.water.at({2, 2}).values[8] = 4.2f;
    auto world = arrays.take();
    // Flow codes are read during construction, and a bad one is reported without an exception, so
    // the constructor has to return normally here.
    const Rasteriser rasteriser(world, {8, 8}, {0.0f, 0.0f});
    bool reported = false;
    // Other reports may be in the list, so one match is enough. Comparing from position 0 fixes
    // the start of the text, with 4.2 shown as 4, and leaves the rest open.
    for (const auto& text : Util::reportedAssertTexts())
        reported |= text.rfind("Invalid water flow direction when exporting: 4 ", 0) == 0;
    EXPECT_TRUE(reported);
}

TEST(Rasteriser, ARiverLeavingTheMapIsCutAtItsEdge) {
    // (0, 1) flows west, off the map: its line runs from output (0, 4)
    // towards (-4, 4) and must not reappear at the end of row 3.
    SnapshotArrays arrays({4, 4}, 1);
    arrays.water.at({0, 1}).values[1] = 0.5f;
    arrays.water.at({0, 1}).values[8] = 3.0f;
    auto world = arrays.take();
    const Rasteriser rasteriser(world, {16, 16}, {0.0f, 0.0f});
    EXPECT_EQ(rasteriser.cell({0, 4}).riverDepth, 0.5f);
    // Written without a check on x, (-1, 4) would be index 4 * 16 - 1 = 63, which is (15, 3), and
    // (-2, 4) and (-3, 4) would land on (14, 3) and (13, 3).
    for (int x = 13; x < 16; ++x)
        EXPECT_EQ(rasteriser.cell({x, 3}).riverDepth, noRiver) << x;
}

TEST(Rasteriser, RockColumns) {
    using Simulation::Data::Layers::RockProperties;
    using Layer = Simulation::Data::Layers::RockLayer;
    // Layers hold by their depth, flag or not; the codes without a depth
    // between them add nothing.
    const auto words = RockProperties::packLayers(
        {Layer{2, 100.0f, true}, Layer{1, 8.0f, false}, Layer{}, Layer{1, 4096.0f, true}, Layer{}, Layer{}, Layer{},
         Layer{}});
    // Height bands as the world generator writes them: flag clear.
    std::array<Layer, 8> bands;
    for (std::size_t i = 0; i < bands.size(); ++i)
        bands[i] = {i % 2 == 0 ? 2 : 1, 200.0f, false};
    const auto banded = RockProperties::packLayers(bands);
    const auto sandstoneBelow =
        RockProperties::packLayers({Layer{1, 12.0f, false}, Layer{2, 40.0f, false}, Layer{}, Layer{}, Layer{}, Layer{},
                                    Layer{}, Layer{}});
    const std::uint32_t savedDefault = RockProperties::defaultRockLayers()[0];
    // A column has ten layers: the soil, whose depth is row0[1], the extra layer with its type in
    // row0[2] and depth in row0[3], then eight packed ones, two to a word. Layers without depth
    // drop out and those below move up. The places left at the end repeat the last rock at 4096,
    // and in a full column the tenth layer itself is stretched from 200 to 4096.
    struct Case {
        const char* name;
        std::array<float, 4> row0;
        std::array<std::uint32_t, 4> packed;
        std::vector<std::pair<int, float>> layers;
    };
    const Case cases[] = {
        {"marker bits only: ten of igneous rock",
         {0.0f, 0.0f, 0.0f, 0.0f},
         {absentLayers, absentLayers, absentLayers, absentLayers},
         {{1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}}},
        {"the saved default codes hold nothing: the surface rock goes on",
         {0.0f, 3.0f, 2.0f, 20.0f},
         {savedDefault, savedDefault, savedDefault, savedDefault},
         {{0, 3}, {2, 20}, {2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}}},
        {"soil, the extra layer (type truncated) and the packed ones with a depth",
         {0.0f, 4.0f, 2.7f, 10.0f},
         words,
         {{0, 4}, {2, 10}, {2, 100}, {1, 8}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}}},
        {"no soil, no extra layer",
         {0.0f, 0.0f, 2.0f, 0.0f},
         words,
         {{2, 100}, {1, 8}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}, {1, 4096}}},
        {"the last layer's rock goes on below it",
         {0.0f, 0.0f, 1.0f, 6.0f},
         sandstoneBelow,
         {{1, 6}, {1, 12}, {2, 40}, {2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}}},
        {"height bands fill the column and the last reaches the bottom",
         {0.0f, 32.0f, 1.0f, 50.0f},
         banded,
         {{0, 32}, {1, 50}, {2, 200}, {1, 200}, {2, 200}, {1, 200}, {2, 200}, {1, 200}, {2, 200}, {1, 4096}}},
    };
    for (const Case& c : cases) {
        Simulation::Data::Layers::RockPropertiesFormat rock;
        for (std::size_t i = 0; i < 4; ++i) {
            rock.values[i] = c.row0[i];
            // The packed words travel in float channels, so their bits are copied; a numeric
            // conversion would change them.
            rock.values[4 + i] = std::bit_cast<float>(c.packed[i]);
        }
        const auto column = Rasteriser::rockColumn(rock, 50.0f);
        // Each bottom is the one above minus the thickness, starting at the land height of 50.
        // With 4 of soil, 10 and then 100 of rock, the bottoms are 46, 36 and -64, whole numbers
        // that floats hold exactly.
        float top = 50.0f;
        ASSERT_EQ(c.layers.size(), column.size());
        for (std::size_t i = 0; i < column.size(); ++i) {
            EXPECT_EQ(column[i].type, c.layers[i].first) << c.name << " layer " << i;
            EXPECT_EQ(column[i].thickness, c.layers[i].second) << c.name << " layer " << i;
            EXPECT_EQ(column[i].bottom, top - c.layers[i].second) << c.name << " layer " << i;
            top = column[i].bottom;
        }
    }
}

// Channels 4 to 7 hold the packed words, so clearing channel 6 takes the marker bits from the
// third. It is cleared in every cell, so the result does not depend on the corner chosen. The
// constructor stays outside the try block because the words are to be rejected when a sample is
// taken, not before.
TEST(Rasteriser, APackedLayerWithoutItsMarkerFailsTheSample) {
    SnapshotArrays arrays({2, 2}, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            arrays.rockProperties.at({x, y}).values[6] = 0.0f;
    auto world = arrays.take();
    const Rasteriser rasteriser(world, {2, 2}, {0.0f, 0.0f});
    try {
        rasteriser.sample({0, 0});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid layer data");
    }
}

} // namespace
