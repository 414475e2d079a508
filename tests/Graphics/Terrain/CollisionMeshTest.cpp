// The collision sandbox's blocks and water box. The test stands in for the
// sandbox: it serves a hand-filled "collision" layer (row 0: position and
// the active flag of every cell).
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/CollisionMesh.h"
#include "Graphics/Terrain/CollisionWater.h"
#include "Graphics/Terrain/Collision/UI/Root.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Support/GLTest.h"
#include "TestLayers.h"
#include "Support/FromAbove.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include "Platform/Kit/gl/Context.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using TerrainTest::TestLayers;

// A block of 6 x 4 cells lying flat at its rest height, inside a layer of
// 8 x 8 cells whose other cells hold the far-away background position.
constexpr int layerCells = 8;
// Counts grid points, not squares: 6 x 4 points enclose 5 x 3 squares. From the corner below, the
// block takes columns 1 to 6 and rows 2 to 5 of the layer.
const glm::ivec2 blockSize{6, 4};
const glm::ivec3 blockCorner{1, 0, 2};

class CollisionBlocks : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Position in xyz, active flag in w. The background lies far outside the 8-unit view and
        // is inactive, so a mesh that read the wrong cells would not pass for the block.
        std::vector<glm::vec4> cellsRow(layerCells * layerCells, glm::vec4(100.0f, 100.0f, 100.0f, 0.0f));
        for (int z = 0; z < blockSize.y; ++z)
            for (int x = 0; x < blockSize.x; ++x) {
                // The corner's z selects the layer row, its y being height. The block's first
                // point is therefore cell (1, 2).
                const glm::ivec2 cell = glm::ivec2(blockCorner.x, blockCorner.z) + glm::ivec2(x, z);
                // Row-major index: cell (3, 4) goes to 4 * 8 + 3 = 35 and holds position (3, 0,
                // 4), so each active point rests at its own cell coordinates.
                cellsRow[size_t(cell.y * layerCells + cell.x)] = glm::vec4(float(cell.x), 0.0f, float(cell.y), 1.0f);
            }
        sandbox.addFloats("collision", 0, cellsRow, glm::ivec2(layerCells));
        // The grid geometry must be built for the same size the mesh is given, as both describe
        // the same points.
        mesh = std::make_shared<CollisionMesh>(blockSize, blockCorner, 1, MeshPool::buildGridGeometry(blockSize),
                                               Graphics::Textures::TextureSet::makeDefault());
        // 64 pixels over a view of 8 cells gives 8 pixels a cell, the scale behind the pixel
        // arithmetic in the tests.
        target = Kit::gl::Fbo::create(64, 64);
    }

    std::vector<glm::u8vec4> drawBlock() {
        return coloursFromAbove(target, {glm::vec2(layerCells)}, [&] { mesh->draw(lighting); });
    }

    // Tells drawn from undrawn by alpha, so it depends on the target being cleared to zero alpha.
    static size_t drawnPixels(const std::vector<glm::u8vec4>& pixels) {
        size_t count = 0;
        for (const auto& p : pixels)
            count += p.a > 0;
        return count;
    }

    // Serving the layer here is not enough for the mesh to draw: each test has to pass it to
    // fetchDataTextures first.
    TestLayers sandbox;
    std::shared_ptr<CollisionMesh> mesh;
    Kit::gl::FboRef target;
    Graphics::Lighting lighting;
};

TEST_F(CollisionBlocks, NothingIsDrawnUntilTheCollisionLayerIsServed) {
    const auto requests = mesh->dataTextureRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].layerName, "collision");
    // The request carries the block's corner in layer cells, x and z only, here (1, 2).
    EXPECT_EQ(requests[0].chunk, glm::ivec2(blockCorner.x, blockCorner.z));
    EXPECT_EQ(requests[0].textureIndex, 0);

    EXPECT_EQ(drawnPixels(drawBlock()), 0u) << "drawn before any fetch";
    // A provider that lacks the layer: the fetch must leave the mesh undrawn, and a later fetch
    // from a full one must still work.
    TestLayers empty;
    mesh->fetchDataTextures(empty);
    EXPECT_EQ(drawnPixels(drawBlock()), 0u) << "drawn without its layer";

    mesh->fetchDataTextures(sandbox);
    const auto pixels = drawBlock();
    // The block covers (1..6) x (2..5) cells of the 8 x 8 view: 5 x 3 cells
    // between its grid points, 8 pixels a cell.
    EXPECT_NEAR(double(drawnPixels(pixels)), 5.0 * 3.0 * 64.0, 5.0 * 3.0 * 64.0 * 0.1);
    // Column 28 and, since rows are stored from the bottom, row 35, which is row 28 from the top.
    // That is the point (3.5, 3.5) in cells, the middle of a square well inside the block.
    const auto inside = pixels[size_t((64 - 1 - 3 * 8 - 4) * 64 + 3 * 8 + 4)];
    EXPECT_EQ(inside.a, 255);
    // Red carries the height for the world made from the sandbox: 0.498 at rest.
    EXPECT_NEAR(inside.r, 127, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CollisionBlocks, TwoAnswersAreReportedAndNothingIsDrawn) {
    mesh->fetchDataTextures(sandbox);
    // The same texture twice: each entry is valid by itself, so only the number of them is wrong.
    mesh->setDataTextures({mesh->dataTextures[0], mesh->dataTextures[0]});
    // Readiness does not catch the extra texture. Without this check, the empty picture below
    // could merely mean that the mesh was still waiting for data.
    ASSERT_TRUE(mesh->isReady());
    EXPECT_EQ(drawnPixels(drawBlock()), 0u);
    // Has to follow the draw, which is what raises the report.
    EXPECT_TRUE(assertReported("Should be 1 data texture"));
}

// Bare on purpose: each sea test builds its own water and target, and the full scene its own
// plates and handles too.
class CollisionSea : public GLTest {};

TEST_F(CollisionSea, TheBoxIsFiveQuadsOfFortyByFortyAndTwoDeep) {
    CollisionWater water;
    struct Expected {
        glm::vec3 centre;
        glm::vec2 extents;
        glm::vec3 right, up;
    };
    // Matched by index, so the order counts: top, +x, -x, +z, -z. Extents are full lengths along
    // right and up. A side centred at -0.95 and 2 high runs from -1.95 to 0.05, where it meets the
    // top, and it stands 20 out, half of 40.
    const std::vector<Expected> expected{
        {{0, 0.05f, 0}, {40, 40}, {1, 0, 0}, {0, 0, -1}},
        {{20, -0.95f, 0}, {40, 2}, {0, 0, -1}, {0, 1, 0}},
        {{-20, -0.95f, 0}, {40, 2}, {0, 0, 1}, {0, 1, 0}},
        {{0, -0.95f, 20}, {40, 2}, {1, 0, 0}, {0, 1, 0}},
        {{0, -0.95f, -20}, {40, 2}, {-1, 0, 0}, {0, 1, 0}},
    };
    const auto quads = water.quads();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Only the centres get a tolerance; extents and axes are compared exactly.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(quads[i].centre[k], expected[i].centre[k], 1e-6);
        EXPECT_EQ(quads[i].extents, expected[i].extents);
        EXPECT_EQ(quads[i].right, expected[i].right);
        EXPECT_EQ(quads[i].up, expected[i].up);
        // Each face's front looks out of the box (the top up), so culling
        // keeps only what is seen from outside.
        const glm::vec3 outward = glm::cross(quads[i].right, quads[i].up);
        EXPECT_GT(glm::dot(outward, quads[i].centre - glm::vec3(0, -0.95f, 0)), 0.0f);
    }
}

TEST_F(CollisionSea, SeenFromAboveTheSurfaceCoversTheBoxWithCullingRestored) {
    CollisionWater water;
    auto target = Kit::gl::Fbo::create(40, 40);
    std::vector<glm::u8vec4> pixels;
    {
        Kit::gl::ScopedFramebuffer scoped(target);
        Kit::gl::ScopedViewport viewport(40, 40);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Kit::gl::ScopedDepth depth(true);
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setViewMatrix(glm::lookAt(glm::vec3(0, 10, 0), glm::vec3(0), glm::vec3(0, 0, -1)));
        // 50 units on 40 pixels is 0.8 pixels a unit, so the 40-unit box fills columns and rows 4
        // to 35 and leaves a margin of 4 around it.
        Kit::gl::setProjectionMatrix(glm::ortho(-25.0f, 25.0f, -25.0f, 25.0f, 1.0f, 20.0f));
        Kit::gl::setModelMatrix(glm::mat4(1.0f));
        water.draw();
        pixels.resize(40 * 40);
        glReadPixels(0, 0, 40, 40, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // Culling is off in GL by default, so finding it on here would mean the draw had leaked it
    // into whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // 40 of the 50 units across are water: the middle, not the margin.
    EXPECT_GT(pixels[20 * 40 + 20].b, pixels[20 * 40 + 20].r);
    EXPECT_GT(pixels[20 * 40 + 20].a, 0);
    // Pixel (1, 1) is about 23 units from the centre on both axes, beyond the water's edge at 20.
    EXPECT_EQ(pixels[1 * 40 + 1].a, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The sandbox's whole scene as it shows it: two plates of a 16 x 32 layer
// meeting in a buckled ridge, the sea box and the handles, from the
// sandbox's starting camera (screenshots/collision_sandbox.png).
TEST_F(CollisionSea, TheSandboxSceneShowsPlatesRidgeSeaAndHandles) {
    constexpr int width = 480, height = 360;
    const glm::ivec2 grid{16, 32};
    std::vector<glm::vec4> cellsRow(size_t(grid.x * grid.y), glm::vec4(100.0f, 100.0f, 100.0f, 0.0f));
    // A bell curve over the layer rows, peaking at 3 on row 16: about 1.54 on row 14 and 2.54 on
    // row 17, and almost flat at the far ends.
    auto ridge = [](float z) { return 3.0f * std::exp(-(z - 16.0f) * (z - 16.0f) / 6.0f); };
    // Rows 15 and 16 keep the inactive background. The remaining rows shift one unit towards the
    // middle, so row 14 lands at z = -1 and row 17 at z = 0, leaving the plates one unit apart.
    // Columns run from x = -8 to 7.
    for (int z = 0; z < grid.y; ++z)
        for (int x = 0; x < grid.x; ++x)
            if (z <= 14 || z >= 17)
                cellsRow[size_t(z * grid.x + x)] =
                    glm::vec4(float(x) - 8.0f, ridge(float(z)), float(z) - 16.0f + (z <= 14 ? 1.0f : -1.0f), 1.0f);
    TestLayers sandbox;
    sandbox.addFloats("collision", 0, cellsRow, grid);
    std::vector<std::shared_ptr<CollisionMesh>> plates;
    // Second plate starts at row 17, past the two inactive rows; 15 rows each cover 0 to 14 and 17
    // to 31.
    for (const glm::ivec3 corner : {glm::ivec3(0, 0, 0), glm::ivec3(0, 0, 17)}) {
        const glm::ivec2 size{16, 15};
        plates.push_back(std::make_shared<CollisionMesh>(size, corner, 1, MeshPool::buildGridGeometry(size),
                                                         Graphics::Textures::TextureSet::makeDefault()));
        // Needed for each plate, since a mesh without its layer draws nothing.
        plates.back()->fetchDataTextures(sandbox);
    }
    CollisionWater water;
    Collision::UI::Root handles;
    // The arrows start at the two bodies' centres and point at each other, across the ridge.
    handles.arrows[0]->base = {0.0f, -8.0f};
    handles.arrows[0]->position = {0.0f, 4.0f};
    handles.arrows[1]->base = {0.0f, 8.0f};
    handles.arrows[1]->position = {0.0f, -4.0f};
    for (int body = 0; body < 2; ++body) {
        const glm::vec2 centre{0.0f, body == 0 ? -8.0f : 8.0f};
        handles.positioners[size_t(body)]->base = centre;
        handles.horizontalResizers[size_t(body)]->base = centre + glm::vec2(4.0f, 0.0f);
        handles.horizontalResizers[size_t(body)]->position = {16.0f, 0.0f};
        handles.verticalResizers[size_t(body)]->base = centre + glm::vec2(0.0f, -7.5f);
        handles.verticalResizers[size_t(body)]->position = {1.0f, 15.0f};
    }
    handles.selectionResize->position = {10.0f, 10.0f};

    auto target = Kit::gl::Fbo::create(width, height);
    // 35 units from the origin, 60 degrees up and 45 degrees round, which comes to roughly (12.4,
    // 30.3, 12.4).
    const glm::vec3 eye = 35.0f * glm::vec3(std::cos(glm::radians(60.0f)) * std::sin(glm::radians(45.0f)),
                                            std::sin(glm::radians(60.0f)),
                                            std::cos(glm::radians(60.0f)) * std::cos(glm::radians(45.0f)));
    const glm::mat4 view = glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    // The casts matter: as integers, 480 / 360 would be 1 and stretch the picture.
    const glm::mat4 projection = glm::perspective(glm::radians(50.0f), float(width) / float(height), 0.5f, 200.0f);
    std::vector<glm::u8vec4> pixels(size_t(width * height));
    {
        Kit::gl::ScopedFramebuffer scoped(target);
        Kit::gl::ScopedViewport viewport(width, height);
        glClearColor(0.15f, 0.15f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setViewMatrix(view);
        Kit::gl::setProjectionMatrix(projection);
        Kit::gl::setModelMatrix(glm::mat4(1.0f));
        Kit::gl::ScopedDepth depth(true);
        Kit::gl::ScopedBlendAlpha blend;
        Graphics::Lighting lighting;
        // Order matters with blending on: whatever is translucent mixes with the colours already
        // in the target, so the solid plates go first, then the water, then the handles.
        for (const auto& plate : plates)
            plate->draw(lighting);
        water.draw();
        handles.drawElements(false);
        glLineWidth(1.0f);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    saveScreenshot(pixels, width, height, "collision_sandbox.png");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Finds the pixel showing a world point by the same matrices as the draw. Dividing by w gives
    // -1 to 1, which is scaled to 0 to 1 and then to pixels; the origin, at the centre of the
    // view, gives (240, 180). No row flip is needed, as both clip space and the pixels count
    // upwards. The point must be in view.
    auto at = [&](glm::vec3 point) {
        const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
        const glm::ivec2 p((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(width, height));
        return pixels.at(size_t(p.y * width + p.x));
    };
    // The ridge (the second plate's first row, clear of the selection's fill)
    // stands out of the sea in the plates' earthy colour; the open sea beside
    // the plates is blue.
    const auto ridgeTop = at({-6.5f, ridge(17.0f) - 0.1f, 0.2f});
    EXPECT_GT(ridgeTop.g, ridgeTop.b);
    // On the water's top face, past the plates' edge at x = -8 but inside the box, which ends at
    // -20.
    const auto sea = at({-14.0f, 0.05f, 14.0f});
    // The bytes are widened to int before adding, so red + 40 cannot wrap round.
    EXPECT_GT(sea.b, sea.r + 40);
}

} // namespace
