// The density view: its pool's settings reach every mesh, its program gets
// them, and one channel of a layer becomes a colour ramp whatever the
// texture's target and texel type.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/DensityMesh.h"
#include "Graphics/Terrain/DensityMeshPool.h"
#include "Support/GLTest.h"
#include "TestLayers.h"
#include "Support/FromAbove.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using TerrainTest::TestLayers;

// With the 64-pixel target made in SetUp, 8 cells give 8 pixels a cell, which the ramp test's
// sample positions depend on.
constexpr int cells = 8;
// Counted in corners rather than cells, so 9 by 9 for 8 by 8 cells.
const glm::ivec2 gridSize{cells + 1};

class DensityView : public GLTest {
protected:
    // The base fixture goes first because the textures and the framebuffer made here need a
    // current GL context.
    void SetUp() override {
        GLTest::SetUp();
        TerrainTest::addFlatGround(layers, glm::ivec2(cells));
        target = Kit::gl::Fbo::create(64, 64);
    }

    // The cast is unchecked; it holds because a DensityMeshPool hands out density meshes.
    std::shared_ptr<DensityMesh> meshOf(DensityMeshPool& pool, glm::ivec3 chunk = glm::ivec3(0)) {
        return std::static_pointer_cast<DensityMesh>(pool.getMesh(gridSize, chunk, 1));
    }

    // Draws with whatever textures the mesh already has, so fetchDataTextures must come first.
    // Blending is left on afterwards, which is why several tests turn it off themselves.
    std::vector<glm::u8vec4> drawOnce(Mesh& mesh) {
        return coloursFromAbove(target, {glm::vec2(cells)}, [&] { mesh.draw(lighting); });
    }

    TestLayers layers;
    Kit::gl::FboRef target;
    Graphics::Lighting lighting;
};

TEST_F(DensityView, EachSettingReachesMeshesInUseIdleAndMadeLater) {
    // One setter paired with a check of the field it should alter. Each value must differ from
    // what the pool is constructed with, or the check would hold before the change.
    struct Case {
        std::string name;
        std::function<void(DensityMeshPool&)> change;
        std::function<bool(const DensitySettings&)> changed;
    };
    const std::vector<Case> cases{
        {"layer name", [](auto& p) { p.setLayerName("ice"); }, [](auto& s) { return s.layerName == "ice"; }},
        {"index", [](auto& p) { p.setIndex(2); }, [](auto& s) { return s.index == 2; }},
        {"attribute", [](auto& p) { p.setAttributePosition(3); }, [](auto& s) { return s.attributePosition == 3; }},
        {"maximum", [](auto& p) { p.setMaxValue(40.0f); }, [](auto& s) { return s.maxValue == 40.0f; }},
        {"data type", [](auto& p) { p.setDataType(1); }, [](auto& s) { return s.dataType == 1; }},
        {"texture type", [](auto& p) { p.setTextureType(1); }, [](auto& s) { return s.textureType == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DensityMeshPool pool(gridSize, "water", 0, 0, 1.0f);
        auto used = meshOf(pool);
        // Order matters here: `used` is taken while nothing is idle, then one mesh is returned and
        // one is preallocated. The free list so holds two kinds of idle mesh, one used before and
        // one never used.
        pool.release(meshOf(pool, {128, 0, 0}));
        pool.preallocate(1);
        ASSERT_EQ(pool.freeMeshes.size(), 2u);
        // Shows that the later checks pass because of the setter and not because the value was
        // there from the start.
        ASSERT_FALSE(c.changed(used->settings));
        c.change(pool);
        EXPECT_TRUE(c.changed(pool.settings));
        EXPECT_TRUE(c.changed(used->settings));
        for (const auto& idle : pool.freeMeshes)
            EXPECT_TRUE(c.changed(static_cast<DensityMesh&>(*idle).settings));
        // Calls create directly, since getMesh could hand out one of the idle meshes already
        // checked above.
        EXPECT_TRUE(c.changed(static_cast<DensityMesh&>(*pool.create(glm::ivec3(0))).settings));
    }
}

TEST_F(DensityView, ALayerChangeAltersTheThirdRequest) {
    DensityMeshPool pool(gridSize, "water", 0, 0, 1.0f);
    pool.preallocate(1);
    // Changed while the only mesh is idle, so the requests below show that a mesh taken afterwards
    // follows the new layer. The first two requests keep their names whatever the settings say.
    pool.setLayerName("temperature");
    pool.setIndex(1);
    const auto requests = meshOf(pool, {256, 0, 128})->dataTextureRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].layerName, "water");
    EXPECT_EQ(requests[1].layerName, "waterOffset");
    EXPECT_EQ(requests[2].layerName, "temperature");
    EXPECT_EQ(requests[2].textureIndex, 1);
    // The chunk's height is dropped: {256, 0, 128} is asked for as (256, 128).
    EXPECT_EQ(requests[2].chunk, glm::ivec2(256, 128));
}

TEST_F(DensityView, AnIdleMeshDrawsWithTheAttributeChosenWhileItWaited) {
    layers.addFloats("water", 1, std::vector<glm::vec4>(cells * cells, glm::vec4(0.5f)), glm::ivec2(cells));
    DensityMeshPool pool(gridSize, "water", 1, 0, 1.0f);
    pool.preallocate(1);
    pool.setAttributePosition(2);
    auto mesh = meshOf(pool);
    mesh->fetchDataTextures(layers);
    drawOnce(*mesh);
    // Neither the constructed 0 nor the chosen 2, so a query that fails and writes nothing cannot
    // pass for an answer.
    GLint value = -1;
    glGetUniformiv(mesh->program->getHandle(), mesh->program->getUniformLocation("attributePosition"), &value);
    EXPECT_EQ(value, 2);
}

TEST_F(DensityView, BlendingStaysOnAfterADraw) {
    layers.addFloats("water", 1, std::vector<glm::vec4>(cells * cells, glm::vec4(0.5f)), glm::ivec2(cells));
    DensityMeshPool pool(gridSize, "water", 1, 0, 1.0f);
    auto mesh = meshOf(pool);
    mesh->fetchDataTextures(layers);
    // Turned off first, so that finding it on afterwards can only be due to the draw.
    glDisable(GL_BLEND);
    drawOnce(*mesh);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DensityView, AnswersOtherThanThreeAreReportedAndNothingIsDrawn) {
    layers.addFloats("water", 1, std::vector<glm::vec4>(cells * cells, glm::vec4(0.5f)), glm::ivec2(cells));
    DensityMeshPool pool(gridSize, "water", 1, 0, 1.0f);
    auto mesh = meshOf(pool);
    mesh->fetchDataTextures(layers);
    auto answers = mesh->dataTextures;
    // Repeats a valid texture, so the number of answers is the only thing wrong with them.
    answers.push_back(answers.back());
    mesh->setDataTextures(answers);
    const auto pixels = drawOnce(*mesh);
    EXPECT_TRUE(assertReported("Should be 3 data textures"));
    // Alpha is compared too, so even a black pixel drawn with some opacity would be noticed.
    for (const auto& p : pixels)
        ASSERT_EQ(p, glm::u8vec4(0)) << "something was drawn";
    glDisable(GL_BLEND);
}

// The chosen channel (2) runs from 0 at the first column to maxValue at the
// last; the others hold a decoy. Read through each of the four samplers.
TEST_F(DensityView, AChannelRunningToTheMaximumGivesAMonotonicRampThroughEverySampler) {
    constexpr float maxValue = 70.0f;
    // The fields must agree: textureType is 0 for a rectangle target and 1 for a 2-D one, dataType
    // 0 for float texels and 1 for unsigned ones.
    struct Case {
        const char* name;
        GLenum target;
        int dataType, textureType;
    };
    const std::vector<Case> cases{
        {"rectangle float", GL_TEXTURE_RECTANGLE, 0, 0},
        {"rectangle unsigned", GL_TEXTURE_RECTANGLE, 1, 0},
        {"2-D float", GL_TEXTURE_2D, 0, 1},
        {"2-D unsigned", GL_TEXTURE_2D, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<glm::vec4> floats;
        std::vector<glm::uvec4> integers;
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                // Over 8 columns this steps by 10: 0, 10, 20 and so on up to 70.
                const float value = maxValue * float(x) / float(cells - 1);
                // Each decoy would spoil the ramp if read by mistake: the first channel runs the
                // other way, from 70 to 0, and the second and fourth are constant.
                floats.emplace_back(maxValue - value, 999.0f, value, 0.0f);
                // Conversion to unsigned cuts off the fraction, so adding a half rounds to the
                // nearest: 29.99 becomes 30, not 29.
                integers.emplace_back(glm::uvec4(floats.back() + 0.5f));
            }
        // Unsigned texels need an integer internal format and GL_RGBA_INTEGER for the upload; GL
        // rejects a mix of integer and non-integer formats.
        const auto texture =
            c.dataType == 0
                ? TestLayers::texture(floats.data(), glm::ivec2(cells), c.target, GL_RGBA32F, GL_RGBA, GL_FLOAT)
                : TestLayers::texture(integers.data(), glm::ivec2(cells), c.target, GL_RGBA32UI, GL_RGBA_INTEGER,
                                      GL_UNSIGNED_INT);
        // A name of its own keeps the viewed data apart from the "water" layer that every mesh
        // requests as well.
        layers.add("viewed", 0, texture, glm::ivec2(cells));
        DensityMeshPool pool(gridSize, "viewed", 0, 2, maxValue);
        pool.setDataType(c.dataType);
        pool.setTextureType(c.textureType);
        auto mesh = meshOf(pool);
        mesh->fetchDataTextures(layers);
        const auto pixels = drawOnce(*mesh);
        glDisable(GL_BLEND);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        // Along the middle row, one sample per column of cells.
        std::vector<glm::u8vec4> ramp;
        // Samples the middle of each 8-pixel cell in row 32: column 0 is read at pixel 4 and
        // column 7 at pixel 60, away from the borders between texels.
        for (int x = 0; x < cells; ++x)
            ramp.push_back(pixels[size_t(32 * 64 + x * 8 + 4)]);
        // Neighbours may be equal, as a colour channel can stay level over part of the ramp.
        for (size_t i = 1; i < ramp.size(); ++i) {
            EXPECT_GE(ramp[i].r, ramp[i - 1].r) << "red falls at column " << i;
            EXPECT_LE(ramp[i].b, ramp[i - 1].b) << "blue rises at column " << i;
        }
        // A single flat colour would pass the comparisons above, so the two ends must also differ
        // clearly.
        EXPECT_GT(int(ramp.back().r) - int(ramp.front().r), 120);
        EXPECT_GT(int(ramp.front().b) - int(ramp.back().b), 120);
    }
}

} // namespace
