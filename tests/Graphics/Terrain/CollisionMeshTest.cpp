// The collision sandbox's blocks and water box. The test stands in for the
// sandbox: it serves a hand-filled "collision" layer (row 0: position and
// the active flag of every cell).
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/CollisionMesh.h"
#include "Graphics/Terrain/CollisionWater.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Support/GLTest.h"
#include "TestLayers.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include "Platform/Kit/gl/Context.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace {

using namespace Graphics::Terrain;
using TerrainTest::TestLayers;

// A block of 6 x 4 cells lying flat at its rest height, inside a layer of
// 8 x 8 cells whose other cells hold the far-away background position.
constexpr int layerCells = 8;
const glm::ivec2 blockSize{6, 4};
const glm::ivec3 blockCorner{1, 0, 2};

class CollisionBlocks : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::vector<glm::vec4> cellsRow(layerCells * layerCells, glm::vec4(100.0f, 100.0f, 100.0f, 0.0f));
        for (int z = 0; z < blockSize.y; ++z)
            for (int x = 0; x < blockSize.x; ++x) {
                const glm::ivec2 cell = glm::ivec2(blockCorner.x, blockCorner.z) + glm::ivec2(x, z);
                cellsRow[size_t(cell.y * layerCells + cell.x)] = glm::vec4(float(cell.x), 0.0f, float(cell.y), 1.0f);
            }
        sandbox.addFloats("collision", 0, cellsRow, glm::ivec2(layerCells));
        mesh = std::make_shared<CollisionMesh>(blockSize, blockCorner, 1, MeshPool::buildGridGeometry(blockSize),
                                               Graphics::Textures::TextureSet::makeDefault());
        target = Kit::gl::Fbo::create(64, 64);
    }

    std::vector<glm::u8vec4> drawBlock() {
        return TerrainTest::drawFromAbove(target, glm::vec2(layerCells), [&] { mesh->draw(lighting); });
    }

    static size_t drawnPixels(const std::vector<glm::u8vec4>& pixels) {
        size_t count = 0;
        for (const auto& p : pixels)
            count += p.a > 0;
        return count;
    }

    TestLayers sandbox;
    std::shared_ptr<CollisionMesh> mesh;
    Kit::gl::FboRef target;
    Graphics::Lighting lighting;
};

TEST_F(CollisionBlocks, NothingIsDrawnUntilTheCollisionLayerIsServed) {
    const auto requests = mesh->dataTextureRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].layerName, "collision");
    EXPECT_EQ(requests[0].chunk, glm::ivec2(blockCorner.x, blockCorner.z));
    EXPECT_EQ(requests[0].textureIndex, 0);

    EXPECT_EQ(drawnPixels(drawBlock()), 0u) << "drawn before any fetch";
    TestLayers empty;
    mesh->fetchDataTextures(empty);
    EXPECT_EQ(drawnPixels(drawBlock()), 0u) << "drawn without its layer";

    mesh->fetchDataTextures(sandbox);
    const auto pixels = drawBlock();
    // The block covers (1..6) x (2..5) cells of the 8 x 8 view: 5 x 3 cells
    // between its grid points, 8 pixels a cell.
    EXPECT_NEAR(double(drawnPixels(pixels)), 5.0 * 3.0 * 64.0, 5.0 * 3.0 * 64.0 * 0.1);
    const auto inside = pixels[size_t((64 - 1 - 3 * 8 - 4) * 64 + 3 * 8 + 4)];
    EXPECT_EQ(inside.a, 255);
    // Red carries the height for the world made from the sandbox: 0.498 at rest.
    EXPECT_NEAR(inside.r, 127, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CollisionBlocks, TwoAnswersAreReportedAndNothingIsDrawn) {
    mesh->fetchDataTextures(sandbox);
    mesh->setDataTextures({mesh->dataTextures[0], mesh->dataTextures[0]});
    ASSERT_TRUE(mesh->isReady());
    EXPECT_EQ(drawnPixels(drawBlock()), 0u);
    EXPECT_TRUE(assertReported("Should be 1 data texture"));
}

class CollisionSea : public GLTest {};

TEST_F(CollisionSea, TheBoxIsFiveQuadsOfFortyByFortyAndTwoDeep) {
    CollisionWater water;
    struct Expected {
        glm::vec3 centre;
        glm::vec2 extents;
        glm::vec3 right, up;
    };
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
        glClear(GL_COLOR_BUFFER_BIT);
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setViewMatrix(glm::lookAt(glm::vec3(0, 10, 0), glm::vec3(0), glm::vec3(0, 0, -1)));
        Kit::gl::setProjectionMatrix(glm::ortho(-25.0f, 25.0f, -25.0f, 25.0f, 1.0f, 20.0f));
        Kit::gl::setModelMatrix(glm::mat4(1.0f));
        water.draw();
        pixels.resize(40 * 40);
        glReadPixels(0, 0, 40, 40, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // 40 of the 50 units across are water: the middle, not the margin.
    EXPECT_GT(pixels[20 * 40 + 20].b, pixels[20 * 40 + 20].r);
    EXPECT_GT(pixels[20 * 40 + 20].a, 0);
    EXPECT_EQ(pixels[1 * 40 + 1].a, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
