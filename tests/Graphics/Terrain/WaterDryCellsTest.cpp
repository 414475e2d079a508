// The water mesh over one flat chunk with water in some cells only: the
// triangles of cells whose corners read no water to show (none, or a film
// too thin to see) never reach the rasteriser, and the water still shows
// over every wet cell.
#include "CoverScene.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/WaterMeshPool.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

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
    // The cells holding water, and how deep it stands.
    std::function<bool(glm::ivec2)> wet;
    float depth = 2.0f;
};

// Whether a corner of the grid reads a cell with water to show: a grid
// point's surface is taken from the two cells on either side of it along
// each axis.
bool cornerReadsWater(const Case& c, glm::ivec2 point) {
    if (c.depth <= Simulation::Data::Layers::Layout::Water::dryDepth)
        return false;
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx) {
            const glm::ivec2 cell = point + glm::ivec2(dx, dy);
            if (cell.x >= 0 && cell.y >= 0 && cell.x < cells && cell.y < cells && c.wet(cell))
                return true;
        }
    return false;
}

class WaterDryCells : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        biomes = std::make_shared<LandTest::TestBiomes>();
        BiomeTextures::install(biomes);
    }
    void TearDown() override { BiomeTextures::install(nullptr); }

    std::shared_ptr<LandTest::TestBiomes> biomes;
};

TEST_F(WaterDryCells, OnlyCellsWithAWetCornerReachTheRasteriserAndEveryWetCellShowsWater) {
    const std::vector<Case> cases{
        {"everywhere wet", [](glm::ivec2) { return true; }},
        {"everywhere dry", [](glm::ivec2) { return false; }},
        {"one wet cell in the middle", [](glm::ivec2 cell) { return cell == glm::ivec2(7, 8); }},
        {"a wet strip along the west edge", [](glm::ivec2 cell) { return cell.x < 2; }},
        {"wet corners of the chunk", [](glm::ivec2 cell) { return (cell.x == 0 || cell.x == cells - 1) &&
                                                                  (cell.y == 0 || cell.y == cells - 1); }},
        // Laid over the land by the water pass, yet too thin to see: drawn
        // like dry ground, not at all.
        {"a film of water in one cell", [](glm::ivec2 cell) { return cell == glm::ivec2(4, 11); }, 5e-4f},
        {"a film of water everywhere", [](glm::ivec2) { return true; }, 9e-3f},
        {"water just deeper than a film", [](glm::ivec2 cell) { return cell == glm::ivec2(4, 11); }, 2e-2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> flat((cells + 1) * (cells + 1), groundHeight);
        LandTest::LandWorld world(glm::ivec2(cells), flat, std::vector<float>{});
        CoverTest::addCover(world, flat, [&](glm::ivec2 cell, float) {
            CellCover cover;
            cover.water = c.wet(cell) ? c.depth : 0.0f;
            return cover;
        });
        LandMeshPool landPool(glm::ivec2(cells + 1), &world);
        WaterMeshPool waterPool(glm::ivec2(cells + 1), &world);
        auto ground = landPool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);
        auto water = waterPool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);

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
        scene.drawLayer({water}, world);
        glEndQuery(GL_CLIPPING_OUTPUT_PRIMITIVES_ARB);
        const auto picture = scene.end();
        GLuint64 drawn = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &drawn);
        glDeleteQueries(1, &query);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        // Two triangles a cell: those of a cell whose four corners all read
        // water are never cut; a cell with a wet and a dry corner may have
        // each triangle cut in two by its dry corners' sliver.
        int allWet = 0, anyWet = 0;
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                int reading = 0;
                for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(1, 0), glm::ivec2(0, 1), glm::ivec2(1, 1)})
                    reading += cornerReadsWater(c, glm::ivec2(x, y) + corner) ? 1 : 0;
                allWet += reading == 4;
                anyWet += reading > 0;
            }
        EXPECT_GE(drawn, GLuint64(2 * allWet));
        EXPECT_LE(drawn, GLuint64(4 * anyWet));

        // Over each wet cell's middle the water tints the ground (shallow
        // water too thin to see aside); over a cell with no corner reading
        // water to show the ground is as it was drawn.
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                const glm::ivec2 at = scene.project({x + 0.5f, groundHeight, y + 0.5f});
                const bool changed = scene.at(picture, at) != scene.at(groundOnly, at);
                bool cornerWet = false;
                for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(1, 0), glm::ivec2(0, 1), glm::ivec2(1, 1)})
                    cornerWet = cornerWet || cornerReadsWater(c, glm::ivec2(x, y) + corner);
                if (c.wet({x, y}) && c.depth >= 1.0f)
                    EXPECT_TRUE(changed) << "water over cell " << x << ", " << y;
                else if (!cornerWet)
                    EXPECT_FALSE(changed) << "bare ground at cell " << x << ", " << y;
            }
        if (c.name == "one wet cell in the middle")
            scene.save(picture, "water_one_wet_cell.png");
    }
}

} // namespace
