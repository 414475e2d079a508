// The shader mesh: what it asks for, what it hands its layer's program, and
// what its pool gives each mesh.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/ShaderMesh.h"
#include "Graphics/Terrain/ShaderMeshPool.h"
#include "Support/GLTest.h"
#include "TestLayers.h"
#include "Support/FromAbove.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include "Platform/Kit/Assets.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using TerrainTest::TestLayers;

constexpr int cells = 4;
// Counted in points, not cells: 5 points a side enclose the 4 cells that the tests look down on.
const glm::ivec2 gridSize{cells + 1};
const std::string probeShader = "shader_mesh_test/probe.frag";

// The chunk and resolution given here are placeholders. The mesh puts its own chunk in when it is
// asked for its requests, so only the name and the row index tell one extra request from another.
DataTextureRequest extraRequest(const std::string& name, int index) { return {name, {0, 0}, 0, index, false, false}; }

// Keeps one set of ground layers, a small target and a 1 x 1 main texture for each test. The tests
// draw a mesh through a pool and then read the uniforms back from its program, or look at the
// pixels.
class ShaderMeshDraw : public GLTest {
protected:
    // This hides the base's static function of the same name, so the base's has to be called by
    // hand. The directory is added before any pool asks for the probe shader by its relative path.
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        Kit::Assets::addDirectory(DURNHOLT_TEST_FIXTURES);
    }

    void SetUp() override {
        GLTest::SetUp();
        TerrainTest::addFlatGround(layers, glm::ivec2(cells));
        const std::vector<glm::vec4> texels(cells * cells, glm::vec4(0.5f));
        // Only the first pair spells out its type: the list's element type is deduced from it and
        // the other braces convert to it. These rows answer lava and the extra requests that the
        // tests make; a test asking for another row must add it here.
        for (const auto& [name, index] : {std::pair<std::string, int>{"lava", 0}, {"rainfall", 2}, {"water", 2}})
            layers.addFloats(name, index, texels, glm::ivec2(cells));
        target = Kit::gl::Fbo::create(16, 16);
        const glm::u8vec4 white(255);
        mainTexture = TestLayers::texture(&white, {1, 1}, GL_TEXTURE_2D, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    }

    // The pixels are thrown away. The draw is wanted for the uniforms it leaves in the program,
    // which keep their values afterwards and can be read back.
    void drawOnce(Mesh& mesh) {
        coloursFromAbove(target, {glm::vec2(cells)}, [&] { mesh.draw(lighting); });
    }

    // A uniform that the linked program doesn't use has location -1. The expectation reports that
    // but doesn't stop, and the value then stays at -1, which no test here expects.
    static int uniformInt(const ShaderMesh& mesh, const std::string& name) {
        const GLint location = mesh.program->getUniformLocation(name);
        EXPECT_GE(location, 0) << name << " is not used by the program";
        GLint value = -1;
        glGetUniformiv(mesh.program->getHandle(), location, &value);
        return value;
    }

    TestLayers layers;
    Kit::gl::FboRef target;
    Kit::gl::Texture2dRef mainTexture;
    Graphics::Lighting lighting;
};

TEST_F(ShaderMeshDraw, NamesEveryDataTextureByItsUnitAndPutsTheMainTextureAfterThem) {
    struct Case {
        std::vector<DataTextureRequest> extra;
        int customRows, mainUnit;
    };
    // The three rows every mesh asks for take units 0 to 2, so without extras the main texture is
    // on unit 3. Two extras take units 3 and 4 and push it to 5, while numCustomRows counts the
    // extras alone.
    const std::vector<Case> cases{
        {{}, 0, 3},
        {{extraRequest("rainfall", 2), extraRequest("water", 2)}, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.size());
        ShaderMeshPool pool(gridSize, c.extra, probeShader, nullptr, 0);
        auto mesh = std::static_pointer_cast<ShaderMesh>(pool.getMesh(gridSize, {0, 0, 0}, 1));
        mesh->setTextureSet(Graphics::Textures::TextureSet(1, mainTexture));
        mesh->fetchDataTextures(layers);
        ASSERT_TRUE(mesh->isReady());
        drawOnce(*mesh);
        // The names count from one and the units from zero: data1 reads unit 0, and with two
        // extras data5 reads unit 4.
        for (int n = 1; n <= 3 + int(c.extra.size()); ++n)
            EXPECT_EQ(uniformInt(*mesh, "data" + std::to_string(n)), n - 1);
        EXPECT_EQ(uniformInt(*mesh, "numCustomRows"), c.customRows);
        EXPECT_EQ(uniformInt(*mesh, "mainTexture"), c.mainUnit);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(ShaderMeshDraw, AsksForWaterWaterOffsetAndLavaThenTheLayersOwnForItsCurrentChunk) {
    ShaderMeshPool pool(gridSize, {extraRequest("rainfall", 2)}, probeShader, nullptr, 0);
    auto mesh = pool.getMesh(gridSize, {0, 0, 0}, 1);
    // Giving the mesh back lets the next getMesh hand out the same object, so the requests below
    // come from a reused mesh that was first placed at the origin.
    pool.release(mesh);
    // Handed out again for another chunk: every request follows it there.
    ASSERT_EQ(pool.getMesh(gridSize, {64, 0, 128}, 1), mesh);
    const auto requests = mesh->dataTextureRequests();
    const std::vector<std::pair<std::string, int>> expected{{"water", 0}, {"waterOffset", 0}, {"lava", 0}, {"rainfall", 2}};
    // Stops the test on a wrong count, since the loop indexes the requests by the expected list's
    // length.
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].layerName, expected[i].first);
        EXPECT_EQ(requests[i].textureIndex, expected[i].second);
        // A chunk is named by the x and z of the mesh's place, so {64, 0, 128} becomes (64, 128).
        EXPECT_EQ(requests[i].chunk, glm::ivec2(64, 128));
        EXPECT_EQ(requests[i].resolution, 0);
    }
}

TEST_F(ShaderMeshDraw, AMeshFromTheFreeListCarriesThePoolsHeightMode) {
    ShaderMeshPool pool(gridSize, {}, probeShader, nullptr, 1);
    // Fills the free list first, so that getMesh takes a mesh made before it was asked for. Mode 1
    // is used because a forgotten mode could pass unnoticed as 0.
    pool.preallocate(2);
    auto mesh = std::static_pointer_cast<ShaderMesh>(pool.getMesh(gridSize, {0, 0, 0}, 1));
    EXPECT_EQ(mesh->heightMode, 1);
    mesh->fetchDataTextures(layers);
    drawOnce(*mesh);
    EXPECT_EQ(uniformInt(*mesh, "heightMode"), 1);
}

TEST_F(ShaderMeshDraw, TheLayersSetterRunsOnItsProgramInEveryDraw) {
    int calls = 0;
    // The setter holds a reference to the counter, which is declared before the pool and so
    // outlives it. Exactly two calls for two draws also shows that making the mesh and fetching
    // its textures don't run it.
    ShaderMeshPool pool(gridSize, {}, probeShader,
                        [&calls](const Kit::gl::GlslProgRef& program) {
                            ++calls;
                            program->uniform("probeValue", 0.25f);
                        },
                        0);
    auto mesh = std::static_pointer_cast<ShaderMesh>(pool.getMesh(gridSize, {0, 0, 0}, 1));
    mesh->fetchDataTextures(layers);
    drawOnce(*mesh);
    drawOnce(*mesh);
    EXPECT_EQ(calls, 2);
    float value = 0.0f;
    glGetUniformfv(mesh->program->getHandle(), mesh->program->getUniformLocation("probeValue"), &value);
    // 0.25 is exact in binary, so nothing is lost on the way to the program and back.
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(ShaderMeshDraw, AnswersShortOfTheRequestsAreReportedAndNothingIsDrawn) {
    ShaderMeshPool pool(gridSize, {extraRequest("rainfall", 2)}, probeShader, nullptr, 0);
    auto mesh = std::static_pointer_cast<ShaderMesh>(pool.getMesh(gridSize, {0, 0, 0}, 1));
    mesh->fetchDataTextures(layers);
    auto answers = mesh->dataTextures;
    // Leaves three answers for four requests. The mesh still calls itself ready with them, so it
    // is the draw that has to notice the shortage.
    answers.pop_back();
    mesh->setDataTextures(answers);
    ASSERT_TRUE(mesh->isReady());
    // With a main texture set, a missing one can't be the reason that nothing is drawn.
    mesh->setTextureSet(Graphics::Textures::TextureSet(1, mainTexture));
    const auto pixels = coloursFromAbove(target, {glm::vec2(cells)}, [&] { mesh->draw(lighting); });
    EXPECT_TRUE(assertReported("Should have all data textures"));
    for (const auto& p : pixels)
        ASSERT_EQ(p, glm::u8vec4(0)) << "something was drawn";
}

TEST_F(ShaderMeshDraw, TheChunksLayerWashesTheChunkInItsColour) {
    ShaderMeshPool pool(gridSize, {}, "meshes/shader_mesh/texture.frag", nullptr, 0);
    auto mesh = pool.getMesh(gridSize, {0, 0, 0}, 1);
    const glm::u8vec4 red(255, 0, 0, 255);
    mesh->setTextureSet(Graphics::Textures::TextureSet(
        1, TestLayers::texture(&red, {1, 1}, GL_TEXTURE_2D, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE)));
    mesh->fetchDataTextures(layers);
    Kit::gl::ScopedBlendAlpha blend;
    const auto pixels =
        coloursFromAbove(target, {glm::vec2(cells)}, [&] { mesh->draw(lighting); }, glm::vec4(1.0f));
    // The middle of the chunk, away from its darker first row and column.
    const auto middle = pixels[8 * 16 + 8];
    // Red over white keeps the red channel full whatever the opacity, so the green channel shows
    // the wash: at opacity a it falls to 255 * (1 - a), and below 200 means more than about a
    // fifth.
    EXPECT_EQ(middle.r, 255);
    EXPECT_LT(middle.g, 200);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Each display layer's own shader over a 16 x 16 cell hill seen from above,
// with the extra rows and uniforms its layer gives it
// (screenshots/shader_mesh_<layer>.png).
class ShaderMeshLayers : public GLTest {};

// Draws each layer's shader over the same hill and checks that it changes a fair part of the
// picture. It can't tell whether the picture is right; the saved screenshots are there to be
// looked at.
TEST_F(ShaderMeshLayers, EveryLayersShaderDrawsOverTheGround) {
    constexpr int hillCells = 16, pixels = 128;
    TestLayers hill;
    std::vector<glm::vec4> water, waterOffset(hillCells * hillCells, glm::vec4(0.0f)), rain, groundWater;
    for (int z = 0; z < hillCells; ++z)
        for (int x = 0; x < hillCells; ++x) {
            const float d = glm::length(glm::vec2(x, z) - glm::vec2(8.0f));
            // The top, at (8, 8), is 60 - 5 = 55 high. The ground sinks below zero about 8.6 cells
            // out, so only the corners are under water; at (0, 0) it lies at about -4.2.
            const float h = 60.0f * std::exp(-d * d / 30.0f) - 5.0f;
            // Ground height, water depth and surface height, the third being the sum of the first
            // two: (55, 0, 55) at the top and about (-4.2, 4.2, 0) at the corner (0, 0).
            water.emplace_back(h, h < 0.0f ? -h : 0.0f, std::max(h, 0.0f), 0.0f);
            // Dividing by one less than the cell count makes the last column reach exactly 1. Rain
            // grows along x and ground water along z, so a swapped axis shows in the screenshots.
            rain.emplace_back(float(x) / float(hillCells - 1), 0.0f, 0.0f, 0.0f);
            groundWater.emplace_back(0.0f, float(z) / float(hillCells - 1), 0.0f, 0.0f);
        }
    hill.addFloats("water", 0, water, glm::ivec2(hillCells));
    hill.addFloats("waterOffset", 0, waterOffset, glm::ivec2(hillCells));
    hill.addFloats("lava", 0, std::vector<glm::vec4>(water.size(), glm::vec4(0.0f)), glm::ivec2(hillCells));
    // The rainfall view reads the eight patterns (rows 0 and 1) and the rainfall in force (row 2).
    for (int row = 0; row < 3; ++row)
        hill.addFloats("rainfall", row, rain, glm::ivec2(hillCells));
    hill.addFloats("water", 2, groundWater, glm::ivec2(hillCells));
    const glm::u8vec4 teal(40, 160, 150, 255);
    const auto chunkColour = TestLayers::texture(&teal, {1, 1}, GL_TEXTURE_2D, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);

    struct Layer {
        std::string name, shader;
        std::vector<DataTextureRequest> extra;
        int heightMode;
        ShaderMesh::UniformSetter setter;
    };
    const std::vector<Layer> layers{
        {"targets", "meshes/shader_mesh/highlight_area.frag", {}, 0,
         [](const Kit::gl::GlslProgRef& program) {
             // areaCount has to agree with the length of this array and with the count passed
             // along with it.
             const glm::vec4 areas[2] = {{5, 5, 3, 0}, {11, 10, 4, 0}};
             program->uniform("areaCount", 2);
             program->uniform("areas", areas, 2);
         }},
        {"topographic", "meshes/shader_mesh/topo.frag", {}, 0, nullptr},
        {"rainfall", "meshes/shader_mesh/rainfall.frag",
         {extraRequest("rainfall", 0), extraRequest("rainfall", 1), extraRequest("rainfall", 2)}, 1, nullptr},
        {"groundwater", "meshes/shader_mesh/groundwater.frag", {extraRequest("water", 2)}, 1, nullptr},
        {"chunks", "meshes/shader_mesh/texture.frag", {}, 0, nullptr},
    };
    auto target = Kit::gl::Fbo::create(pixels, pixels);
    const glm::vec3 ground(0.47f, 0.43f, 0.35f);
    Graphics::Lighting lighting;
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.name);
        // Here the grid has 16 points, one for each texel, so the view below spans the 15 cells
        // between them.
        ShaderMeshPool pool(glm::ivec2(hillCells), layer.extra, layer.shader, layer.setter, layer.heightMode);
        auto mesh = pool.getMesh(glm::ivec2(hillCells), {0, 0, 0}, 1);
        mesh->setTextureSet(Graphics::Textures::TextureSet(1, chunkColour));
        mesh->fetchDataTextures(hill);
        ASSERT_TRUE(mesh->isReady());
        Kit::gl::ScopedBlendAlpha blend;
        const auto drawn = coloursFromAbove(
            target, {glm::vec2(hillCells - 1)}, [&] { mesh->draw(lighting); }, glm::vec4(ground, 1.0f));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        size_t covered = 0;
        // Rounding to 8 bits moves a channel by at most about 0.002, so untouched background stays
        // well under the 0.03 limit.
        for (const auto& p : drawn)
            covered += glm::distance(glm::vec3(p) / 255.0f, ground) > 0.03f;
        // For 128 x 128 pixels the limit is 16384 / 50 = 327, about 2% of the picture. A failure
        // here doesn't end the loop, so the screenshot is still saved.
        EXPECT_GT(covered, drawn.size() / 50) << "the layer drew almost nothing";
        saveScreenshot(drawn, pixels, pixels, "shader_mesh_" + layer.name + ".png");
    }
}

} // namespace
