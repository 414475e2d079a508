// A billboard chunk's square counts, made once on the GPU, against a direct
// count on the processor: for every level and every square, its plants and
// the Z place of its first plant, reading the plant row as the plant
// programs do (each point at its cell, clamped into the row).
#include "Graphics/Terrain/Biomes/SquareCounts.h"
#include "LandWorld.h"
#include "PlantGLTest.h"

#include "Simulation/Data/Layers/Layout.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Graphics::Terrain::DataTexture;
using Graphics::Terrain::Biomes::SquareCounts;

// The place of a point in Z order: x on the even bits, z on the odd ones.
std::uint32_t zPlace(glm::ivec2 at) {
    std::uint32_t n = 0;
    for (int bit = 0; bit < 8; ++bit)
        n |= std::uint32_t((at.x >> bit) & 1) << (2 * bit) | std::uint32_t((at.y >> bit) & 1) << (2 * bit + 1);
    return n;
}

// A plant row of `side` cells a side at the world's origin, one texel a cell.
struct Row {
    int side;
    std::function<bool(glm::ivec2)> stands;

    bool at(glm::ivec2 cell) const { return stands(glm::clamp(cell, glm::ivec2(0), glm::ivec2(side - 1))); }

    DataTexture texture() const {
        namespace Layout = Simulation::Data::Layers::Layout;
        std::vector<glm::vec4> texels(std::size_t(side * side), glm::vec4(0.0f));
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x)
                if (stands({x, z}))
                    texels[std::size_t(z * side + x)][Layout::Plants::plant.channel] = 1.0f;
        DataTexture row;
        row.texture = LandTest::rectangle(texels.data(), glm::ivec2(side), GL_RGBA32F);
        row.size = glm::ivec2(side);
        row.resolution = 1;
        return row;
    }
};

// Level `level` of a chunk of points at `chunkAt` (cells, one a point), as
// many squares a side as the counts' texture has there.
std::vector<SquareCounts::Square> directCount(const Row& row, glm::ivec2 chunkAt, int textureSide, int level) {
    const int squareSide = 1 << level;
    const int squares = std::max(textureSide >> level, 1);
    std::vector<SquareCounts::Square> counted(std::size_t(squares * squares));
    for (int sz = 0; sz < squares; ++sz)
        for (int sx = 0; sx < squares; ++sx) {
            SquareCounts::Square& square = counted[std::size_t(sz * squares + sx)];
            for (int z = 0; z < squareSide; ++z)
                for (int x = 0; x < squareSide; ++x) {
                    const glm::ivec2 point{sx * squareSide + x, sz * squareSide + z};
                    if (!row.at(chunkAt + point))
                        continue;
                    ++square.plants;
                    square.first = std::min(square.first, zPlace(point));
                }
        }
    return counted;
}

struct CountCase {
    const char* name;
    int rowSide;       // cells a side of the plant row
    glm::ivec2 chunk;  // points a side of the chunk
    glm::ivec2 at;     // the chunk's first cell
    std::function<bool(glm::ivec2)> stands;
};

const CountCase countCases[] = {
    {"empty", 16, {16, 16}, {0, 0}, [](glm::ivec2) { return false; }},
    {"full", 16, {16, 16}, {0, 0}, [](glm::ivec2) { return true; }},
    {"one_plant", 16, {16, 16}, {0, 0}, [](glm::ivec2 c) { return c == glm::ivec2(5, 9); }},
    {"checkerboard", 16, {16, 16}, {0, 0}, [](glm::ivec2 c) { return (c.x + c.y) % 2 == 1; }},
    // Only the last point of the chunk, in its last square at every level.
    {"only_the_last_square", 16, {16, 16}, {0, 0}, [](glm::ivec2 c) { return c == glm::ivec2(15, 15); }},
    // A chunk of the game's size, second along a wider row: its own plants
    // only, counted from where it lies, the first plants far from its corner.
    {"game_chunk_placed_in_a_row", 256, {128, 128}, {128, 0},
     [](glm::ivec2 c) { return c.x < 128 || (c.x % 37 == 3 && c.y % 29 == 11) || c == glm::ivec2(255, 127); }},
};

class SquareCountsTest : public PlantGLTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SquareCountsTest, EveryLevelEqualsADirectCount) {
    const CountCase& c = GetParam();
    const Row row{c.rowSide, c.stands};
    SquareCounts counts;
    ASSERT_TRUE(counts.update(row.texture(), c.chunk, {c.at.x, 0, c.at.y}, 1.0f));
    const int side = counts.side();
    ASSERT_EQ(side, SquareCounts::sideFor(c.chunk));
    ASSERT_GE(side, 128) << "the thinning's coarsest square is a whole chunk of 128 points";
    for (int level = 0; (side >> level) >= 1; ++level) {
        const auto expected = directCount(row, c.at, side, level);
        const auto found = counts.read(level);
        ASSERT_EQ(found.size(), expected.size()) << "level " << level;
        int wrong = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!(found[i] == expected[i]) && wrong++ < 3)
                ADD_FAILURE() << "level " << level << " square " << i << ": " << found[i].plants << " plants, first "
                              << found[i].first << "; counted " << expected[i].plants << ", first "
                              << expected[i].first;
        EXPECT_EQ(wrong, 0) << "level " << level;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Chunks, SquareCountsTest, ::testing::ValuesIn(countCases),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// The counts are made again exactly when what they were made from changed.
struct RecountCase {
    const char* name;
    std::function<void(DataTexture& row, glm::ivec3& chunkAt)> change;
    bool recounted;
};

const RecountCase recountCases[] = {
    {"nothing_changed", [](DataTexture&, glm::ivec3&) {}, false},
    {"row_written_in_place", [](DataTexture& row, glm::ivec3&) { ++row.writes; }, true},
    {"row_moved", [](DataTexture& row, glm::ivec3&) { row.offset += glm::ivec2(1, 0); }, true},
    {"chunk_moved", [](DataTexture&, glm::ivec3& at) { at.x += 16; }, true},
    {"new_row_texture",
     [](DataTexture& row, glm::ivec3&) { row = Row{16, [](glm::ivec2) { return true; }}.texture(); }, true},
};

class SquareRecountTest : public PlantGLTest, public ::testing::WithParamInterface<RecountCase> {};

TEST_P(SquareRecountTest, CountsAgainOnlyWhenThePlantsOrTheChunkChanged) {
    const RecountCase& c = GetParam();
    DataTexture row = Row{16, [](glm::ivec2 cell) { return cell.x == cell.y; }}.texture();
    glm::ivec3 at{0};
    SquareCounts counts;
    ASSERT_TRUE(counts.update(row, {16, 16}, at, 1.0f));
    ASSERT_TRUE(counts.update(row, {16, 16}, at, 1.0f));
    ASSERT_EQ(counts.countings(), 1u);
    c.change(row, at);
    ASSERT_TRUE(counts.update(row, {16, 16}, at, 1.0f));
    EXPECT_EQ(counts.countings(), c.recounted ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Changes, SquareRecountTest, ::testing::ValuesIn(recountCases),
                         [](const ::testing::TestParamInfo<RecountCase>& info) { return std::string(info.param.name); });

// Without a plant row, or on a chunk wider than any square the thinning
// asks for, there is nothing to read: the cards count for themselves.
class SquareCountsUnavailable : public PlantGLTest {};

TEST_F(SquareCountsUnavailable, NoCountsWithoutARowOrOnAnOverwideChunk) {
    SquareCounts counts;
    EXPECT_FALSE(counts.update(DataTexture{}, {16, 16}, glm::ivec3(0), 1.0f));
    const DataTexture row = Row{16, [](glm::ivec2) { return true; }}.texture();
    EXPECT_FALSE(counts.update(row, glm::ivec2(SquareCounts::widestSide + 1), glm::ivec3(0), 1.0f));
    EXPECT_EQ(counts.countings(), 0u);
}

} // namespace
