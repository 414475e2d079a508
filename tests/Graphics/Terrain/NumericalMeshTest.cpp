// The numbers view: its pool's choices reach every mesh, a row the layer
// lacks keeps the meshes from drawing, and a drawn chunk writes glyphs with
// depth testing off.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/NumericalMesh.h"
#include "Graphics/Terrain/NumericalMeshPool.h"
#include "Support/GLTest.h"
#include "TestLayers.h"
#include "Support/FromAbove.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using TerrainTest::TestLayers;

constexpr int cells = 4;
const glm::ivec2 gridSize{cells};

// Each test builds its own pool over these layers. The ground and the two value layers together
// answer the three requests of a numbers mesh, and ice is added at row 2, the row the pools are
// made with.
class NumbersView : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        TerrainTest::addFlatGround(layers, glm::ivec2(cells));
        layers.addFloats("ice", 2, std::vector<glm::vec4>(cells * cells, glm::vec4(7.25f)), glm::ivec2(cells));
        layers.addFloats("temperature", 0, std::vector<glm::vec4>(cells * cells, glm::vec4(-3.5f)),
                         glm::ivec2(cells));
    }

    std::shared_ptr<NumericalMesh> meshOf(NumericalMeshPool& pool, glm::ivec3 chunk = glm::ivec3(0)) {
        // The cast is not checked at run time; it holds because this pool creates only
        // NumericalMesh objects. The size is fixed to the pool's, since getMesh throws on another
        // one.
        return std::static_pointer_cast<NumericalMesh>(pool.getMesh(gridSize, chunk, 1));
    }

    // Collects meshes in use and idle ones alike. The raw pointers are good only while the pool
    // keeps those meshes.
    std::vector<NumericalMesh*> everyMesh(NumericalMeshPool& pool) {
        std::vector<NumericalMesh*> meshes;
        for (const auto* list : {&pool.usedMeshes, &pool.freeMeshes})
            for (const auto& mesh : *list)
                meshes.push_back(static_cast<NumericalMesh*>(mesh.get()));
        return meshes;
    }

    TestLayers layers;
    Graphics::Lighting lighting;
};

TEST_F(NumbersView, TheChosenLayerRowAndAttributeReachEveryMeshIdleOnesIncluded) {
    NumericalMeshPool pool(gridSize, &layers, "ice", 2, 0);
    auto used = meshOf(pool);
    // One mesh in use and two idle ones exist before the setters run, so the choices must be
    // passed on to existing meshes and not only to those made later.
    pool.preallocate(2);
    pool.setLayerName("temperature");
    pool.setRow(0);
    pool.setAttribute(3);
    ASSERT_EQ(everyMesh(pool).size(), 3u);
    for (auto* mesh : everyMesh(pool)) {
        const auto requests = mesh->dataTextureRequests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0].layerName, "water");
        EXPECT_EQ(requests[1].layerName, "waterOffset");
        EXPECT_EQ(requests[2].layerName, "temperature");
        EXPECT_EQ(requests[2].textureIndex, 0);
        EXPECT_EQ(mesh->dataAttribute, 3);
    }
    // A mesh taken after the setters must carry the same choices, whether it comes from the idle
    // ones or is new.
    auto later = meshOf(pool, {cells, 0, 0});
    EXPECT_EQ(later->dataTextureRequests()[2].layerName, "temperature");
    later->fetchDataTextures(layers);
    EXPECT_TRUE(later->isReady());
}

TEST_F(NumbersView, ARowTheLayerLacksLeavesEveryMeshUnready) {
    NumericalMeshPool pool(gridSize, &layers, "ice", 2, 0);
    auto used = meshOf(pool);
    used->fetchDataTextures(layers);
    // Ready with row 2 first, so that the failure below can come only from the change of row.
    ASSERT_TRUE(used->isReady());
    pool.preallocate(1);
    pool.setRow(5);
    for (auto* mesh : everyMesh(pool)) {
        // The fetch is what brings the missing row to light: it replaces the earlier answers, and
        // the mesh that was ready stops being so.
        mesh->fetchDataTextures(layers);
        EXPECT_FALSE(mesh->isReady());
    }
}

// Glyphs of a ready chunk reach the target over a nearer depth that would
// hide them with depth testing on; the depth state is left as it was.
TEST_F(NumbersView, DigitsAreDrawnThroughNearerDepthWithTheDepthStateRestored) {
    NumericalMeshPool pool(gridSize, &layers, "ice", 2, 0);
    auto mesh = meshOf(pool);
    mesh->fetchDataTextures(layers);
    auto target = Kit::gl::Fbo::create(128, 128);
    const auto pixels = coloursFromAbove(target, {glm::vec2(cells)}, [&] {
        // Depth 0 is the nearest value there is, and with GL_LESS no fragment can be nearer.
        // Glyphs can show only if draw itself switches the depth test off.
        glClearDepth(0.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        mesh->draw(lighting);
    });
    // Looked at before the clean-up below, which would hide a state that draw failed to restore.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_TRUE(writes);
    // Puts the test and the clear depth back to GL's defaults, because the context keeps them
    // after this test's changes.
    glDisable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    size_t light = 0;
    // Each comparison adds 0 or 1, so this counts the bright pixels that were really written.
    for (const auto& p : pixels)
        light += p.r > 200 && p.a > 0;
    EXPECT_GT(light, 40u) << "no glyphs drawn";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(NumbersView, AnswersOtherThanThreeAreReportedWithTheFullText) {
    NumericalMeshPool pool(gridSize, &layers, "ice", 2, 0);
    auto mesh = meshOf(pool);
    mesh->fetchDataTextures(layers);
    auto answers = mesh->dataTextures;
    // Starts from a full set of answers and drops the last, so draw meets two textures where it
    // needs three.
    answers.pop_back();
    mesh->setDataTextures(answers);
    auto target = Kit::gl::Fbo::create(32, 32);
    const auto pixels = coloursFromAbove(target, {glm::vec2(cells)}, [&] { mesh->draw(lighting); });
    EXPECT_TRUE(assertReported(
        "Should have three data textures.  setDataTextures should have been called before draw"));
    // Reporting is not enough: draw must also return before it writes a single pixel.
    for (const auto& p : pixels)
        ASSERT_EQ(p, glm::u8vec4(0)) << "something was drawn";
}

} // namespace
