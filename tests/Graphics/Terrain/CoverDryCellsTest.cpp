// The water and ice meshes over one flat chunk with cover in some cells
// only: the triangles of cells whose corners read nothing to show (no cover,
// or a film too thin to see) never reach the rasteriser, and the cover still
// shows over every covered cell.
#include "CoverScene.h"
#include "Graphics/Terrain/IceMesh.h"
#include "Graphics/Terrain/IceMeshPool.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/WaterMeshPool.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using CoverTest::CellCover;
using CoverTest::CoverScene;

constexpr int cells = 16, pixels = 128;
constexpr float groundHeight = 4.0f;

struct Case {
    std::string name;
    // The cells holding the cover, and how deep it stands: `depth`, or
    // where `ofThreshold` is given, that many times the least depth the
    // cover shows.
    std::function<bool(glm::ivec2)> wet;
    float depth = 2.0f;
    float ofThreshold = 0.0f;
};

// A layer drawn over the land that drops the triangles of cells with
// nothing to show.
struct Cover {
    std::string name;
    // Cover no deeper than this shows nothing.
    float threshold;
    std::function<std::unique_ptr<MeshPool>(LandTest::LandWorld&)> pool;
    std::function<void(CellCover&, float)> set;
};

float depthOf(const Case& c, const Cover& cover) {
    return c.ofThreshold > 0.0f ? c.ofThreshold * cover.threshold : c.depth;
}

// Whether a corner of the grid reads a cell with something to show: a grid
// point's surface is taken from the two cells on either side of it along
// each axis.
bool cornerReadsCover(const Case& c, const Cover& cover, glm::ivec2 point) {
    if (depthOf(c, cover) <= cover.threshold)
        return false;
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx) {
            const glm::ivec2 cell = point + glm::ivec2(dx, dy);
            if (cell.x >= 0 && cell.y >= 0 && cell.x < cells && cell.y < cells && c.wet(cell))
                return true;
        }
    return false;
}

class CoverDryCells : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        biomes = std::make_shared<LandTest::TestBiomes>();
        BiomeTextures::install(biomes);
    }
    void TearDown() override { BiomeTextures::install(nullptr); }

    std::shared_ptr<LandTest::TestBiomes> biomes;
};

TEST_F(CoverDryCells, OnlyCellsWithACoveredCornerReachTheRasteriserAndEveryCoveredCellShowsIt) {
    const std::vector<Cover> covers{
        {"water", Simulation::Data::Layers::Layout::Water::dryDepth,
         [](LandTest::LandWorld& world) { return std::make_unique<WaterMeshPool>(glm::ivec2(cells + 1), &world); },
         [](CellCover& cover, float depth) { cover.water = depth; }},
        {"ice", IceMesh::displayThreshold,
         [](LandTest::LandWorld& world) { return std::make_unique<IceMeshPool>(glm::ivec2(cells + 1), &world); },
         [](CellCover& cover, float depth) { cover.ice = depth; }},
    };
    const std::vector<Case> cases{
        {"everywhere covered", [](glm::ivec2) { return true; }},
        {"nothing anywhere", [](glm::ivec2) { return false; }},
        {"one covered cell in the middle", [](glm::ivec2 cell) { return cell == glm::ivec2(7, 8); }},
        {"a covered strip along the west edge", [](glm::ivec2 cell) { return cell.x < 2; }},
        {"covered corners of the chunk", [](glm::ivec2 cell) { return (cell.x == 0 || cell.x == cells - 1) &&
                                                                      (cell.y == 0 || cell.y == cells - 1); }},
        // Laid over the land by the passes, yet too thin to see: drawn like
        // bare ground, not at all (rain leaves such a film of water).
        {"a film in one cell", [](glm::ivec2 cell) { return cell == glm::ivec2(4, 11); }, 0.0f, 0.05f},
        {"a film everywhere", [](glm::ivec2) { return true; }, 0.0f, 0.9f},
        {"just deeper than a film", [](glm::ivec2 cell) { return cell == glm::ivec2(4, 11); }, 0.0f, 2.0f},
    };
    for (const Cover& cover : covers)
        for (const Case& c : cases) {
            SCOPED_TRACE(cover.name + ": " + c.name);
            std::vector<float> flat((cells + 1) * (cells + 1), groundHeight);
            LandTest::LandWorld world(glm::ivec2(cells), flat, std::vector<float>{});
            CoverTest::addCover(world, flat, [&](glm::ivec2 cell, float) {
                CellCover cells;
                cover.set(cells, c.wet(cell) ? depthOf(c, cover) : 0.0f);
                return cells;
            });
            LandMeshPool landPool(glm::ivec2(cells + 1), &world);
            const auto coverPool = cover.pool(world);
            auto ground = landPool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);
            auto mesh = coverPool->getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);

            CoverScene scene(pixels, pixels);
            scene.lookDown({0.0f, 0.0f}, {float(cells), float(cells)}, 100.0f);
            scene.begin();
            scene.drawLayer({ground}, world);
            const auto groundOnly = scene.end();

            scene.begin();
            scene.drawLayer({ground}, world);
            scene.copyFrame();
            CoverTest::addFrame(world, scene.frameCopy->getColorTexture(), scene.frameCopy->getDepthTexture());
            GLuint query = 0;
            glGenQueries(1, &query);
            glBeginQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, query);
            scene.drawLayer({mesh}, world);
            glEndQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB);
            const auto picture = scene.end();
            GLuint64 drawn = 0;
            glGetQueryObjectui64v(query, GL_QUERY_RESULT, &drawn);
            glDeleteQueries(1, &query);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

            // Two triangles a cell: those of a cell whose four corners all
            // read cover are never cut; a cell with a covered and a bare
            // corner may have each triangle cut in two by its bare corners'
            // sliver.
            const auto cornersReading = [&](int x, int y) {
                int reading = 0;
                for (const glm::ivec2 corner :
                     {glm::ivec2(0, 0), glm::ivec2(1, 0), glm::ivec2(0, 1), glm::ivec2(1, 1)})
                    reading += cornerReadsCover(c, cover, glm::ivec2(x, y) + corner) ? 1 : 0;
                return reading;
            };
            int allCovered = 0, anyCovered = 0;
            for (int y = 0; y < cells; ++y)
                for (int x = 0; x < cells; ++x) {
                    allCovered += cornersReading(x, y) == 4;
                    anyCovered += cornersReading(x, y) > 0;
                }
            EXPECT_GE(drawn, GLuint64(2 * allCovered));
            EXPECT_LE(drawn, GLuint64(4 * anyCovered));

            // Over each covered cell's middle the cover shows (shallow cover
            // too thin to see aside); over a cell with no corner reading cover
            // to show the ground is as it was drawn.
            for (int y = 0; y < cells; ++y)
                for (int x = 0; x < cells; ++x) {
                    const glm::ivec2 at = scene.project({x + 0.5f, groundHeight, y + 0.5f});
                    const bool changed = scene.at(picture, at) != scene.at(groundOnly, at);
                    if (c.wet({x, y}) && depthOf(c, cover) >= 1.0f) {
                        EXPECT_TRUE(changed) << "cover over cell " << x << ", " << y;
                    } else if (cornersReading(x, y) == 0) {
                        EXPECT_FALSE(changed) << "bare ground at cell " << x << ", " << y;
                    }
                }
            if (c.name == "one covered cell in the middle")
                scene.save(picture, cover.name + "_one_covered_cell.png");
        }
}

// A wide water chunk given the marks of where the water row shows water, as
// the display gives them: the triangles that reach the rasteriser and the
// picture are those of the chunk drawn whole, while only the grid points of
// the strips' rows near the water are placed (the vertex work a software
// renderer does on the drawing thread).
TEST_F(CoverDryCells, AWaterChunkGivenTheMarksPlacesOnlyThePointsNearTheWaterAndDrawsTheSame) {
    constexpr int wide = 96;
    struct Wet {
        std::string name;
        std::function<bool(glm::ivec2)> wet;
        // At most this share of the whole chunk's vertex runs.
        double mostVertexWork;
    };
    const std::vector<Wet> cases{
        {"a pond in the middle", [](glm::ivec2 c) { return glm::length(glm::vec2(c) - glm::vec2(48.0f)) < 6.0f; }, 0.2},
        {"a river across", [](glm::ivec2 c) { return std::abs(c.x - c.y) < 3; }, 0.5},
        {"a strip along the west edge", [](glm::ivec2 c) { return c.x < 2; }, 0.25},
        {"everywhere", [](glm::ivec2) { return true; }, 1.1},
    };
    for (const Wet& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> flat((wide + 1) * (wide + 1), groundHeight);
        LandTest::LandWorld world(glm::ivec2(wide), flat, std::vector<float>{});
        CoverTest::addCover(world, flat, [&](glm::ivec2 cell, float) {
            CellCover cover;
            cover.water = c.wet(cell) ? 2.0f : 0.0f;
            return cover;
        });
        LandMeshPool landPool(glm::ivec2(wide + 1), &world);
        WaterMeshPool waterPool(glm::ivec2(wide + 1), &world);
        auto ground = landPool.getMesh(glm::ivec2(wide + 1), {0, 0, 0}, 1);
        auto water = waterPool.getMesh(glm::ivec2(wide + 1), {0, 0, 0}, 1);
        CoverScene scene(256, 256);
        scene.lookDown({0.0f, 0.0f}, {float(wide), float(wide)}, 100.0f);
        struct Drawn {
            GLuint64 vertices = 0, triangles = 0;
            std::vector<glm::u8vec4> picture;
        };
        const auto draw = [&] {
            scene.begin();
            scene.drawLayer({ground}, world);
            scene.copyFrame();
            CoverTest::addFrame(world, scene.frameCopy->getColorTexture(), scene.frameCopy->getDepthTexture());
            // Once first, so that the counted draw finds the lists written.
            scene.drawLayer({water}, world);
            GLuint queries[2];
            glGenQueries(2, queries);
            glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, queries[0]);
            glBeginQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, queries[1]);
            scene.drawLayer({water}, world);
            glEndQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB);
            glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
            Drawn drawn;
            glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &drawn.vertices);
            glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &drawn.triangles);
            glDeleteQueries(2, queries);
            drawn.picture = scene.end();
            return drawn;
        };
        const Drawn whole = draw();
        BlockMarks wetness("meshes/water_wetness.glsl");
        CoverTest::markWetness(wetness, world, {water});
        ASSERT_TRUE(wetness.hasAnswer());
        const Drawn marked = draw();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(marked.triangles, whole.triangles);
        EXPECT_GT(marked.triangles, 0u);
        EXPECT_LE(double(marked.vertices), c.mostVertexWork * double(whole.vertices))
            << marked.vertices << " vertex runs with the marks, " << whole.vertices << " without";
        EXPECT_TRUE(marked.picture == whole.picture) << "the water looks otherwise with the marks";
    }
}

} // namespace
