// The cells' index lists of the indexed grids: each grid point's vertex work
// runs about once, and every chunk of a layer finds its own cells, around
// the diagonals its marks choose, in the layer's one index buffer.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/OffsetRowWrites.h"
#include "Graphics/Terrain/RowWrites.h"
#include "LandWorld.h"
#include "Graphics/Textures/TextureSet.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Support/FromAbove.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Fbo.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using LandTest::LandWorld;

// The land of a world of `cells` seen from above, filling the target.
void drawFromAbove(Mesh& mesh, glm::ivec2 cells, const Kit::gl::FboRef& target, const Graphics::Lighting& lighting) {
    FromAbove look(target, {glm::vec2(cells), 10.0f});
    mesh.draw(lighting);
}

class CellDiagonalLists : public GLTest {
protected:
    void TearDown() override {
        auto& settings = Simulation::Tools::DisplaySettings::instance();
        settings.useTriangleSwitching = true;
        settings.trianglesOpposite = false;
        GLTest::TearDown();
    }
};

// A land chunk's vertex shader runs about once a grid point, whichever way
// its cells' diagonals lie: the renderer reuses a vertex shared by the cells
// around it only while its index comes back soon enough, so the order of
// the lists matters as much as their being indexed. Six runs a cell is what
// a grid of six own vertices a cell costs.
TEST_F(CellDiagonalLists, ALandChunksVertexWorkRunsAboutOnceAGridPoint) {
    struct Case {
        const char* name;
        int cells;
        float (*flip)(int x, int z);
    };
    const std::vector<Case> cases{
        {"a small chunk, no diagonal switched", 8, [](int, int) { return 0.0f; }},
        {"the play view's chunk, every other cell switched", 32, [](int x, int z) { return float((x + z) % 2); }},
        {"a wide chunk, a river across it", 128, [](int x, int z) { return std::abs(x - z) < 3 ? 1.0f : 0.0f; }},
    };
    Graphics::Lighting lighting;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> flips;
        for (int z = 0; z < c.cells; ++z)
            for (int x = 0; x < c.cells; ++x)
                flips.push_back(c.flip(x, z));
        LandWorld world(glm::ivec2(c.cells), std::vector<float>(size_t((c.cells + 1) * (c.cells + 1)), 1.0f), flips);
        LandMeshPool pool(glm::ivec2(c.cells + 1), &world);
        auto mesh = pool.getMesh(glm::ivec2(c.cells + 1), {0, 0, 0}, 1);
        mesh->fetchDataTextures(world);
        auto target = Kit::gl::Fbo::create(64, 64);
        // Once so that the lists are written before the count starts.
        drawFromAbove(*mesh, glm::ivec2(c.cells), target, lighting);

        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, query);
        drawFromAbove(*mesh, glm::ivec2(c.cells), target, lighting);
        glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
        GLuint64 runs = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &runs);
        glDeleteQueries(1, &query);

        const double points = double((c.cells + 1) * (c.cells + 1));
        EXPECT_GE(double(runs), points) << "some grid point was never placed";
        EXPECT_LE(double(runs), 1.5 * points) << runs << " vertex runs for " << points << " grid points";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Chunks of several sizes and spacings in one layer's buffer: each chunk's
// list holds its own cells only, each cell around the diagonal its own mark
// chooses, and none overlaps another's, both before and after the buffer
// has grown to take more chunks.
TEST_F(CellDiagonalLists, EveryChunkOfALayerFindsItsOwnCellsInTheOneBuffer) {
    constexpr glm::ivec2 worldCells{48, 48};
    // Marks scattered over the world, so that a list read at the wrong place
    // shows in its diagonals.
    const auto markAt = [](int x, int z) { return ((x * 7 + z * 13 + x * z) % 5) < 2 ? 1.0f : 0.0f; };
    std::vector<glm::vec4> texels;
    for (int z = 0; z < worldCells.y; ++z)
        for (int x = 0; x < worldCells.x; ++x)
            texels.emplace_back(0.0f, 0.0f, markAt(x, z), 0.0f);
    DataTexture offsets;
    offsets.texture = LandTest::rectangle(texels.data(), worldCells, GL_RGBA32F);
    offsets.size = worldCells;
    offsets.resolution = 1;

    struct Chunk {
        glm::ivec2 points;
        glm::ivec3 position;
        int32_t resolution;
    };
    const std::vector<Chunk> first{{{5, 5}, {0, 0, 0}, 1}, {{9, 9}, {8, 0, 0}, 2}};
    // A chunk wider than a strip, one of half-cell spacing and one reaching
    // past the marks' edge, which reads no mark there.
    const std::vector<Chunk> more{{{5, 5}, {0, 0, 0}, 1},
                                  {{9, 9}, {8, 0, 0}, 2},
                                  {{17, 17}, {0, 0, 8}, -2},
                                  {{41, 41}, {4, 0, 4}, 1},
                                  {{9, 9}, {40, 0, 40}, 2}};
    std::vector<std::unique_ptr<Mesh>> meshes;
    CellDiagonals lists;
    for (const auto* stage : {&first, &more}) {
        meshes.clear();
        std::vector<const Mesh*> drawn;
        for (const auto& c : *stage) {
            auto mesh = std::make_unique<Mesh>(c.points, c.position, c.resolution, Graphics::Textures::TextureSet(0, nullptr));
            mesh->dataTextures = {offsets};
            mesh->waterOffsetSlot = 0;
            drawn.push_back(mesh.get());
            meshes.push_back(std::move(mesh));
        }
        const int64_t capacityBefore = lists.capacity();
        lists.build(drawn);
        if (stage == &more) {
            EXPECT_GT(lists.capacity(), capacityBefore) << "the buffer should have grown for the larger chunks";
        }
        std::vector<uint32_t> written(size_t(lists.capacity()));
        glGetNamedBufferSubData(lists.indexBuffer(), 0, GLsizeiptr(written.size() * sizeof(uint32_t)), written.data());

        std::vector<bool> taken(written.size(), false);
        for (size_t m = 0; m < meshes.size(); ++m) {
            const Mesh& mesh = *meshes[m];
            SCOPED_TRACE("chunk " + std::to_string(m));
            const int64_t start = lists.firstIndexOf(mesh);
            ASSERT_GE(start, 0);
            const int64_t count = CellDiagonals::indexCount(mesh.size);
            ASSERT_LE(start + count, lists.capacity());
            for (int64_t i = start; i < start + count; ++i) {
                ASSERT_FALSE(taken[size_t(i)]) << "two chunks' lists overlap at " << i;
                taken[size_t(i)] = true;
            }
            // Every cell exactly once, as its two triangles around its own
            // diagonal, wound as the six-vertex grid winds them.
            const glm::ivec2 cells = mesh.size - 1;
            const float spacing = fractionalResolution(mesh.resolution);
            std::vector<int> seen(size_t(cells.x * cells.y), 0);
            int wrong = 0;
            for (int64_t at = start; at < start + count; at += 6) {
                const uint32_t g = written[size_t(at)];
                const glm::ivec2 cell{int(g) % mesh.size.x, int(g) / mesh.size.x};
                ASSERT_LT(cell.x, cells.x);
                ASSERT_LT(cell.y, cells.y);
                ++seen[size_t(cell.y * cells.x + cell.x)];
                const glm::vec2 centre =
                    glm::vec2(mesh.chunkPosition.x, mesh.chunkPosition.z) + (glm::vec2(cell) + 0.5f) * spacing;
                const glm::ivec2 texel = glm::ivec2(glm::floor(centre));
                const bool inside = texel.x < worldCells.x && texel.y < worldCells.y;
                const bool rises = inside && markAt(texel.x, texel.y) != 0.0f;
                const uint32_t a = g + uint32_t(mesh.size.x);
                const std::array<uint32_t, 6> expected =
                    rises ? std::array<uint32_t, 6>{g, g + 1, a + 1, g, a + 1, a}
                          : std::array<uint32_t, 6>{g, g + 1, a, g + 1, a + 1, a};
                for (int k = 0; k < 6; ++k)
                    if (written[size_t(at + k)] != expected[size_t(k)] && ++wrong <= 3)
                        ADD_FAILURE() << "cell (" << cell.x << ", " << cell.y << ") corner " << k << ": "
                                      << written[size_t(at + k)] << ", expected " << expected[size_t(k)];
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), int64_t(seen.size())) << "a cell missing or twice";
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The lists are written again exactly when something they read changed, and
// then follow it; a build asked for with nothing changed dispatches nothing
// (on a software renderer its barrier would wait for the frame so far).
// Chunks of one grid handed in twice, as the land and the water of one node
// are, share one list.
TEST_F(CellDiagonalLists, ListsAreWrittenAgainOnlyWhenWhatTheyReadChanged) {
    constexpr glm::ivec2 worldCells{16, 16};
    const auto marks = [&](float (*mark)(int, int)) {
        std::vector<glm::vec4> texels;
        for (int z = 0; z < worldCells.y; ++z)
            for (int x = 0; x < worldCells.x; ++x)
                texels.emplace_back(0.0f, 0.0f, mark(x, z), 0.0f);
        DataTexture offsets;
        offsets.texture = LandTest::rectangle(texels.data(), worldCells, GL_RGBA32F);
        offsets.size = worldCells;
        offsets.resolution = 1;
        return offsets;
    };
    const auto none = [](int, int) { return 0.0f; };
    const auto all = [](int, int) { return 1.0f; };
    auto& settings = Simulation::Tools::DisplaySettings::instance();
    settings.useTriangleSwitching = true;
    settings.trianglesOpposite = false;

    const auto chunk = [](glm::ivec3 position, const DataTexture& offsets) {
        auto mesh = std::make_unique<Mesh>(glm::ivec2(9), position, 1, Graphics::Textures::TextureSet(0, nullptr));
        mesh->dataTextures = {offsets};
        mesh->waterOffsetSlot = 0;
        return mesh;
    };
    CellDiagonals lists;
    // Whether the first cell of the mesh's list takes the rising diagonal.
    const auto firstCellRises = [&](const Mesh& mesh) {
        std::array<uint32_t, 6> cell{};
        glGetNamedBufferSubData(lists.indexBuffer(), GLintptr(lists.firstIndexOf(mesh) * int64_t(sizeof(uint32_t))),
                                GLsizeiptr(sizeof(cell)), cell.data());
        return cell[2] == uint32_t(mesh.size.x + 1);
    };

    DataTexture offsets = marks(none);
    auto land = chunk({0, 0, 0}, offsets), water = chunk({0, 0, 0}, offsets), other = chunk({8, 0, 8}, offsets);
    ASSERT_TRUE(lists.build({land.get(), water.get(), other.get()}));
    EXPECT_EQ(lists.listCount(), 2u) << "the land and the water of one grid should share a list";
    EXPECT_EQ(lists.firstIndexOf(*land), lists.firstIndexOf(*water));
    EXPECT_FALSE(firstCellRises(*land));

    struct Step {
        const char* name;
        std::function<void()> change;
        bool builds;
        bool rises;
    };
    std::unique_ptr<Mesh> added;
    const std::vector<Step> steps{
        {"nothing changed", [] {}, false, false},
        {"a chunk of a grid already listed", [&] { added = chunk({8, 0, 8}, offsets); }, false, false},
        {"the switches turned every cell", [&] { settings.trianglesOpposite = true; }, true, true},
        {"the switches back", [&] { settings.trianglesOpposite = false; }, true, false},
        {"a new world's row with marks everywhere",
         [&] {
             offsets = marks(all);
             for (Mesh* mesh : {land.get(), water.get(), other.get(), added.get()})
                 mesh->dataTextures = {offsets};
         },
         true, true},
        {"that row freed and another made in its place",
         [&] {
             for (Mesh* mesh : {land.get(), water.get(), other.get(), added.get()})
                 mesh->dataTextures.clear();
             offsets = {};
             offsets = marks(none);
             for (Mesh* mesh : {land.get(), water.get(), other.get(), added.get()})
                 mesh->dataTextures = {offsets};
         },
         true, false},
        {"nothing changed again", [] {}, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const uint64_t before = lists.buildCount();
        const bool built = lists.build({land.get(), water.get(), other.get(), added.get()});
        EXPECT_EQ(built, step.builds);
        EXPECT_EQ(lists.buildCount() - before, step.builds ? 1u : 0u);
        EXPECT_EQ(lists.listCount(), 2u);
        EXPECT_EQ(firstCellRises(*land), step.rises);
        if (added) {
            EXPECT_EQ(lists.firstIndexOf(*added), lists.firstIndexOf(*other));
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A chunk whose list is missing when it draws (it became ready after the
// frame's build) has its list added after the others: the lists of the
// chunks drawn before it stay where they are, untouched, and the chunks
// drawn after it find theirs, so no other layer writes its lists again and
// waits on the barrier that follows. When the buffer has no room left, all
// of them are written anew at once into a larger one. Every list, after
// every step, is what a list written from scratch holds.
TEST_F(CellDiagonalLists, AChunkMissingItsListWhenItDrawsIsAddedWithoutWritingTheOthers) {
    constexpr int worldCells = 96, chunkCells = 32;
    std::vector<float> flips;
    for (int z = 0; z < worldCells; ++z)
        for (int x = 0; x < worldCells; ++x)
            flips.push_back(((x * 7 + z * 13 + x * z) % 5) < 2 ? 1.0f : 0.0f);
    LandWorld world(glm::ivec2(worldCells),
                    std::vector<float>(size_t((worldCells + 1) * (worldCells + 1)), 1.0f), flips);
    LandMeshPool pool(glm::ivec2(chunkCells + 1), &world);
    std::map<char, std::shared_ptr<Mesh>> chunks;
    for (int i = 0; i < 9; ++i) {
        auto mesh = pool.getMesh(glm::ivec2(chunkCells + 1), {i % 3 * chunkCells, 0, i / 3 * chunkCells}, 1);
        mesh->fetchDataTextures(world);
        chunks[char('a' + i)] = mesh;
    }
    ASSERT_NE(chunks['a']->cellDiagonals, nullptr);
    CellDiagonals& lists = *chunks['a']->cellDiagonals;
    const auto meshes = [&](const std::string& names) {
        std::vector<const Mesh*> list;
        for (char name : names)
            list.push_back(chunks.at(name).get());
        return list;
    };
    auto target = Kit::gl::Fbo::create(64, 64);
    Graphics::Lighting lighting;
    const auto draw = [&](const std::string& names) {
        for (char name : names)
            drawFromAbove(*chunks.at(name), glm::ivec2(worldCells), target, lighting);
    };
    const auto contents = [&](const Mesh& mesh) {
        std::vector<uint32_t> list(size_t(CellDiagonals::indexCount(mesh.size)));
        glGetNamedBufferSubData(lists.indexBuffer(), GLintptr(lists.firstIndexOf(mesh) * int64_t(sizeof(uint32_t))),
                                GLsizeiptr(list.size() * sizeof(uint32_t)), list.data());
        return list;
    };

    struct Step {
        const char* name;
        std::function<void()> act;
        // Lists held afterwards, and which of them kept their place and
        // contents from before the step.
        std::string held;
        std::string kept;
        uint64_t builds;
        uint64_t listsWritten;
        bool grows;
    };
    const std::vector<Step> steps{
        {"the frame's build", [&] { lists.build(meshes("abc")); }, "abc", "", 1, 3, true},
        {"a chunk drawn after it", [&] { draw("d"); }, "abcd", "abc", 1, 1, false},
        {"the chunks drawn after that one", [&] { draw("abcd"); }, "abcd", "abcd", 0, 0, false},
        {"the next frame's build of the same chunks", [&] { lists.build(meshes("dcba")); }, "abcd", "abcd", 0, 0, false},
        {"a chunk drawn with no room left", [&] { draw("e"); }, "abcde", "", 1, 5, true},
        {"a frame without one chunk and with a new one", [&] { lists.build(meshes("bcdef")); }, "bcdef", "bcde", 1, 1,
         false},
        {"a chunk drawn after the marks were written again",
         [&] {
             countRowWrite("waterOffset", 0);
             draw("g");
         },
         "bcdefg", "", 1, 6, false},
        {"the chunks drawn after that one, again", [&] { draw("bcdefg"); }, "bcdefg", "bcdefg", 0, 0, false},
    };
    std::map<char, int64_t> before;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const uint64_t builds = lists.buildCount(), writes = lists.listWrites();
        const int64_t capacity = lists.capacity();
        step.act();
        EXPECT_EQ(lists.buildCount() - builds, step.builds);
        EXPECT_EQ(lists.listWrites() - writes, step.listsWritten);
        EXPECT_EQ(lists.capacity() > capacity, step.grows);
        EXPECT_EQ(lists.listCount(), step.held.size());
        CellDiagonals fresh;
        ASSERT_TRUE(fresh.build(meshes(step.held)));
        std::vector<std::pair<int64_t, int64_t>> spans;
        for (char name : step.held) {
            SCOPED_TRACE(std::string("chunk ") + name);
            const Mesh& mesh = *chunks.at(name);
            const int64_t first = lists.firstIndexOf(mesh);
            ASSERT_GE(first, 0);
            ASSERT_LE(first + CellDiagonals::indexCount(mesh.size), lists.capacity());
            spans.emplace_back(first, first + CellDiagonals::indexCount(mesh.size));
            // What it holds is what it would hold written anew.
            std::vector<uint32_t> expected(size_t(CellDiagonals::indexCount(mesh.size)));
            glGetNamedBufferSubData(fresh.indexBuffer(), GLintptr(fresh.firstIndexOf(mesh) * int64_t(sizeof(uint32_t))),
                                    GLsizeiptr(expected.size() * sizeof(uint32_t)), expected.data());
            EXPECT_TRUE(contents(mesh) == expected) << "the list does not follow the marks";
            if (step.kept.find(name) != std::string::npos) {
                EXPECT_EQ(first, before.at(name)) << "a list held was moved";
            }
            before[name] = first;
        }
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans[i - 1].second, spans[i].first) << "two lists overlap";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace

namespace {

using Graphics::Terrain::CellDiagonals;

// The runs of a list that hold the cells a layer keeps: each kept row of a
// strip is its six indices a cell at the strip's place in the list, and
// rows kept one after another make one run, a strip's last row and the next
// strip's first too, whose indices follow one another.
TEST(CellDiagonalRanges, TheRunsHoldTheKeptRowsOfEachStripAndNoOthers) {
    using Range = CellDiagonals::Range;
    constexpr int strip = CellDiagonals::stripCells;
    struct Case {
        std::string name;
        glm::ivec2 gridSize;
        std::function<bool(glm::ivec2 first, glm::ivec2 last)> keeps;
        std::vector<Range> expected;
    };
    // A 40 x 8-cell grid: strips of 16, 16 and 8 cells, 8 rows each.
    const glm::ivec2 grid{41, 9};
    const int64_t row16 = 6 * strip, row8 = 6 * 8;
    const std::vector<Case> cases{
        {"nothing kept", grid, [](glm::ivec2, glm::ivec2) { return false; }, {}},
        {"everything kept: the whole list in one run", grid, [](glm::ivec2, glm::ivec2) { return true; },
         {{0, int32_t(16 * row16 + 8 * row8)}}},
        {"one row of the middle strip", grid,
         [](glm::ivec2 first, glm::ivec2) { return first.x == strip && first.y == 3; },
         {{8 * row16 + 3 * row16, int32_t(row16)}}},
        {"rows 2 to 4 and 6 of the narrow last strip", grid,
         [](glm::ivec2 first, glm::ivec2 last) {
             return first.x == 2 * strip && last.x == 2 * strip + 7 && ((first.y >= 2 && first.y <= 4) || first.y == 6);
         },
         {{16 * row16 + 2 * row8, int32_t(3 * row8)}, {16 * row16 + 6 * row8, int32_t(row8)}}},
        {"the last row of one strip and the first of the next make one run", grid,
         [](glm::ivec2 first, glm::ivec2) { return (first.x == 0 && first.y == 7) || (first.x == strip && first.y == 0); },
         {{7 * row16, int32_t(2 * row16)}}},
        {"a grid with no cells", glm::ivec2(1, 1), [](glm::ivec2, glm::ivec2) { return true; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ranges = CellDiagonals::rangesWhere(c.gridSize, c.keeps);
        ASSERT_EQ(ranges.size(), c.expected.size());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].first, c.expected[i].first) << "run " << i;
            EXPECT_EQ(ranges[i].count, c.expected[i].count) << "run " << i;
        }
    }
}

} // namespace
