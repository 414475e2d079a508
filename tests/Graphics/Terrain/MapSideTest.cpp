// The walls at the map's edge: their strips, what they ask for, and the
// state a draw leaves.
#include "CoverWorld.h"
#include "Graphics/Lighting.h"
#include "Graphics/Support/Canvas.h"
#include "Graphics/Terrain/MapSide.h"
#include "Support/GLTest.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include "Platform/Kit/gl/Context.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace {

using Graphics::Terrain::MapSide;

// A partial last step adds no column: 14 units at step 4 give 3 whole steps and so 4 columns,
// while 16 units give 5. An edge of no length still has its one starting column.
TEST(MapSideColumns, ColumnCountIsTheWholeStepsAlongTheEdgePlusOne) {
    struct Case {
        glm::vec3 start, end;
        int step;
        size_t columns;
    };
    const std::vector<Case> cases{
        {{0, 10, 0}, {14, -5, 0}, 4, 4},   // 3.5 steps along x
        {{14, 10, 0}, {0, -5, 0}, 4, 4},   // the same, backwards
        {{0, 10, 0}, {0, -5, 14}, 4, 4},   // 3.5 steps along z
        {{0, 10, 0}, {16, -5, 0}, 4, 5},   // exactly 4 steps
        {{3, 10, 3}, {3, -5, 3}, 1, 1},    // no length
    };
    for (const auto& c : cases) {
        const auto vertices = MapSide::buildColumns(c.start, c.end, c.step);
        // Each column contributes two vertices, a top and a bottom one.
        EXPECT_EQ(vertices.size(), 2 * c.columns) << c.end.x << ", " << c.end.z;
    }
}

// A wall from (8, 30, 4) back along x to (0, -20, 4) with step 4: columns at
// x 8, 4 and 0; data texels from (2.5, 1.5) one texel a column towards -x.
TEST(MapSideColumns, AShortWallHasItsHandComputedPositionsAndDataCoordinates) {
    const auto vertices = MapSide::buildColumns({8, 30, 4}, {0, -20, 4}, 4);
    // Data coordinates are the position divided by the step, plus half a texel to hit its centre:
    // x 8 gives 8 / 4 + 0.5 = 2.5 and z 4 gives 1.5. The bottom vertices take the end's height of
    // -20, but the top ones hold 1, not the start's 30.
    const std::vector<MapSide::Vertex> expected{
        {{8, 1, 4}, {2.5f, 1.5f}}, {{8, -20, 4}, {2.5f, 1.5f}}, {{4, 1, 4}, {1.5f, 1.5f}},
        {{4, -20, 4}, {1.5f, 1.5f}}, {{0, 1, 4}, {0.5f, 1.5f}}, {{0, -20, 4}, {0.5f, 1.5f}},
    };
    // Stops on a length mismatch, since the loop indexes both lists by the expected length.
    ASSERT_EQ(vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(vertices[i].position, expected[i].position) << i;
        EXPECT_EQ(vertices[i].dataCoordinate, expected[i].dataCoordinate) << i;
    }
}

TEST(MapSideColumns, TheDisplaysFourWallsCloseTheMapDownTo2048) {
    const auto walls = MapSide::displayWalls({256, 128}, 1);
    using P = std::pair<glm::vec3, glm::vec3>;
    // Walls end on the last cell index, 255 and 127, not on the map's size. Opposite walls run in
    // opposite directions, and the comparison also fixes their order and which corner comes first.
    const std::vector<P> expected{{{0, 4096, 0}, {0, -2048, 127}},
                                  {{255, -2048, 127}, {255, 4096, 0}},
                                  {{255, 4096, 0}, {0, -2048, 0}},
                                  {{0, 4096, 127}, {255, -2048, 127}}};
    EXPECT_EQ(walls, expected);
}

// Gives each test a flat 8 x 8 cell world at height 4, with its own empty request log, and a way
// to count the pixels that a wall paints.
class MapSideDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::vector<float> heights((cells + 1) * (cells + 1), 4.0f);
        world = std::make_unique<LandTest::LandWorld>(glm::ivec2(cells), heights, std::vector<float>{});
        CoverTest::addCover(*world, heights, [](glm::ivec2, float) { return CoverTest::CellCover{}; });
    }

    // The wall along z = 0 seen from the south, below the map.
    int drawnPixels(MapSide& wall) {
        Canvas canvas(32, 32);
        canvas.paint([&] {
            Kit::gl::pushMatrices();
            // The camera stands 30 units outside the map at height 0 and looks along +z, so the
            // wall at z = 0 faces it squarely.
            Kit::gl::setViewMatrix(glm::lookAt(glm::vec3(4, 0, -30), glm::vec3(4, 0, 0), glm::vec3(0, 1, 0)));
            Kit::gl::setProjectionMatrix(glm::perspective(glm::radians(60.0f), 1.0f, 1.0f, 100.0f));
            glEnable(GL_POLYGON_OFFSET_FILL);
            wall.draw(lighting);
            glDisable(GL_POLYGON_OFFSET_FILL);
            Kit::gl::popMatrices();
        });
        return canvas.painted();
    }

    static constexpr int cells = 8;
    std::unique_ptr<LandTest::LandWorld> world;
    Graphics::Lighting lighting;
};

TEST_F(MapSideDraw, AfterADrawTheGradientStaysAtUnitOneAndTheOffsetIsZero) {
    MapSide wall({7, 4096, 0}, {0, -2048, 0}, 1);
    wall.fetchDataTextures(*world);
    ASSERT_EQ(world->requests.size(), 1u);
    EXPECT_EQ(world->requests[0].layerName, "water");
    // The log holds what the wall itself asked for, so this pins both the number of requests and
    // their content: one water texture, for the chunk at the origin.
    EXPECT_EQ(world->requests[0].chunk, glm::ivec2(0, 0));
    EXPECT_EQ(world->requests[0].textureIndex, 0);
    // Starts from a non-zero offset so that the zeros checked below can only come from the draw,
    // not from GL's defaults.
    glPolygonOffset(3.0f, 5.0f);
    EXPECT_GT(drawnPixels(wall), 0);

    GLint unit = 0, previous = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previous);
    // The binding query answers for the active unit alone, so unit 1 is selected for it and the
    // earlier unit is put back afterwards.
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit);
    glActiveTexture(GLenum(previous));
    EXPECT_EQ(GLuint(unit), wall.waterGradient->getId());
    // The draw should leave zeros, so the variables start at -9: a query that wrote nothing would
    // then fail the checks.
    GLfloat factor = -9.0f, units = -9.0f;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(factor, 0.0f);
    EXPECT_EQ(units, 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "culling comes back as it was";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MapSideDraw, WithoutItsWaterAnswerAWallDrawsNothing) {
    MapSide wall({7, 4096, 0}, {0, -2048, 0}, 1);
    // This has to run before any fetch, because it covers a wall that has never asked for its
    // data; that case also reports an assertion.
    EXPECT_EQ(drawnPixels(wall), 0) << "never fetched";
    EXPECT_TRUE(assertReported("Should be 1 data textures"));
    // The key matches the wall's request exactly: layer, texture index 0 and chunk (0, 0). The
    // fetch then receives an empty answer, a different path from never having fetched.
    world->missing = {{"water", 0, 0, 0}};
    wall.fetchDataTextures(*world);
    EXPECT_EQ(drawnPixels(wall), 0) << "the water texture missing";
}

} // namespace
