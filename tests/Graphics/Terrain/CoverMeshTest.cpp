// The layers drawn over the land (water, ice and lava): what each asks the
// display for, when it draws, the state it leaves, and what it hands its
// program.
#include "CoverWorld.h"
#include "Graphics/Lighting.h"
#include "Graphics/Support/Canvas.h"
#include "Graphics/Terrain/IceMesh.h"
#include "Graphics/Terrain/IceMeshPool.h"
#include "Graphics/Terrain/LavaMesh.h"
#include "Graphics/Terrain/LavaMeshPool.h"
#include "Graphics/Terrain/WaterMesh.h"
#include "Graphics/Terrain/WaterMeshPool.h"
#include "Graphics/Textures/Manager.h"
#include "Support/FromAbove.h"
#include "Support/GLTest.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include "Platform/Kit/gl/Fbo.h"

#include <epoxy/gl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using LandTest::LandWorld;

// Most tests here run over one table of the three kinds: a pool is built from an entry, asked for
// a mesh, and the mesh is drawn from above onto a small canvas whose painted pixels are counted. A
// mesh holds the answers of its last fetch, so fetchDataTextures comes before a draw and again
// after the world changes. The fixture's world and the GL state are shared by all kinds within a
// test, so what one kind changes is put back before the next. Grids are given in points, one more
// than cells: 9 a side for 8 cells.
constexpr int cells = 8;

// The parts of a request that differ between entries; the chunk and the shared flag are the same
// for all of them and are checked in the test itself.
struct Request {
    std::string name;
    // The index tells textures of one layer apart, as with "water" 0 and 2. Only the land height
    // follows the mesh's resolution; the others ask at 0.
    int resolution, index;
    // True only for the water's two reads of the frame drawn so far.
    bool framebuffer;
};

// One kind of mesh as the tests drive it.
struct Kind {
    // Also the expected name of the pool, and what the tests choose the concrete mesh class by: a
    // name other than "water" or "ice" is cast to LavaMesh.
    std::string name;
    // The lava entry ignores the world, as its pool takes only the grid size.
    std::function<std::unique_ptr<MeshPool>(LandWorld&)> makePool;
    // The order matters: requests are compared place by place, and the tests reach into
    // dataTextures by the same positions.
    std::vector<Request> requests;
    // Sampler uniform -> unit, after a draw.
    std::map<std::string, int> units;
    // The number in the text equals the length of `requests`, so the two change together.
    std::string countMessage;
    // Whether blending stays on after a draw that got as far as the uniforms.
    bool leavesBlending;
};

// Requests at chunk (128, 256) and resolution -2.
const std::vector<Kind>& kinds() {
    // Built on the first call and then shared; the lambdas capture nothing, so no entry holds on
    // to a test's world.
    static const std::vector<Kind> all{
        {"water",
         [](LandWorld& world) { return std::make_unique<WaterMeshPool>(glm::ivec2(cells + 1), &world); },
         {{"water", 0, 0, false},
          {"waterOffset", 0, 0, false},
          {"landHeight", -2, 0, false},
          {"biome", 0, 0, false},
          {"biome", 0, 1, false},
          {"currentColour", 0, 0, true},
          {"currentDepth", 0, 0, true},
          {"water", 0, 2, false}},
         {{"data1", 1},
          {"previousDepth", 3},
          {"landHeight0", 4},
          {"waterGradient", 5},
          {"previousColour", 6},
          {"perlinNoiseTexture", 7},
          {"water2", 8},
          {"waterFlowTexture", 9}},
         "Should have 8 data textures",
         true},
        {"ice",
         [](LandWorld& world) { return std::make_unique<IceMeshPool>(glm::ivec2(cells + 1), &world); },
         {{"water", 0, 0, false},
          {"waterOffset", 0, 0, false},
          {"ice", 0, 1, false},
          {"landHeight", -2, 0, false},
          {"biome", 0, 0, false},
          {"biome", 0, 1, false}},
         {{"water0", 0}, {"waterOffset0", 1}, {"ice0", 2}, {"landHeight0", 3}, {"mainTexture", 4},
          {"perlinNoiseTexture", 5}},
         "Should have 6 data textures",
         true},
        {"lava",
         [](LandWorld&) { return std::make_unique<LavaMeshPool>(glm::ivec2(cells + 1)); },
         {{"water", 0, 0, false},
          {"waterOffset", 0, 0, false},
          {"lava", 0, 0, false},
          {"lava", 0, 2, false},
          {"biome", 0, 0, false},
          {"biome", 0, 1, false},
          {"landHeight", -2, 0, false}},
         {{"data2", 2}, {"data4", 3}, {"data5", 4}, {"displayTexture", 5}, {"noiseTexture", 6}, {"landHeight1", 10}},
         "Should have 7 data textures",
         false},
    };
    return all;
}

// A flat 8 x 8 world at height 2, every cell holding 1 of water, ice and
// lava, and frame textures of its own.
class CoverMeshDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Heights stand at grid points, so 9 x 9 = 81 values for 8 x 8 cells.
        heights.assign((cells + 1) * (cells + 1), 2.0f);
        world = std::make_unique<LandWorld>(glm::ivec2(cells), heights, std::vector<float>{});
        // Both arguments are ignored, which gives each cell the same cover.
        CoverTest::addCover(*world, heights, [](glm::ivec2, float) {
            CoverTest::CellCover cover;
            cover.water = cover.ice = cover.lava = 1.0f;
            return cover;
        });
        // Colour and depth are both textures because the water asks for the two as data.
        frame = Kit::gl::Fbo::create(32, 32, Kit::gl::Fbo::Format().colorTexture().depthTexture());
        CoverTest::addFrame(*world, frame->getColorTexture(), frame->getDepthTexture());
    }
    // Draws leave blending on and textures bound, which would carry over to whatever is drawn next
    // in the same context.
    void TearDown() override {
        glDisable(GL_BLEND);
        for (int unit = 0; unit < 16; ++unit)
            glBindTextureUnit(GLuint(unit), 0);
    }

    // The chunk at the origin at resolution 1, which is the ground paintFromAbove looks at.
    std::shared_ptr<Mesh> meshOf(MeshPool& pool) { return pool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1); }

    // Draws from straight above over the whole world.
    Canvas paintFromAbove(Mesh& mesh) {
        Canvas canvas(32, 32);
        canvas.paint([&] {
            Kit::gl::ScopedMatrices matrices;
            GroundView{glm::vec2(cells), 50.0f}.look();
            mesh.draw(lighting);
        });
        return canvas;
    }
    // Zero is how the tests tell that a draw was skipped. Some call this for the draw alone and
    // ignore the count.
    int drawnPixels(Mesh& mesh) { return paintFromAbove(mesh).painted(); }

    // GL reports bindings for the active unit only, so the unit is switched for the query and then
    // put back. The binding must match the texture's target: a rectangle texture asked for as
    // GL_TEXTURE_BINDING_2D is not found.
    static GLint boundAt(int unit, GLenum binding) {
        GLint previous = 0, name = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &previous);
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glGetIntegerv(binding, &name);
        glActiveTexture(GLenum(previous));
        return name;
    }

    std::vector<float> heights;
    std::unique_ptr<LandWorld> world;
    Kit::gl::FboRef frame;
    // Left at its defaults and used by every draw, so two pictures of one mesh can be compared
    // exactly.
    Graphics::Lighting lighting;
};

TEST_F(CoverMeshDraw, EachKindAsksForItsTexturesInOrder) {
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        auto pool = kind.makePool(*world);
        // Nothing is fetched or drawn here, so the chunk need not lie in the world. Its first and
        // last coordinates become the request's chunk (128, 256); the middle one is dropped.
        auto mesh = pool->getMesh(glm::ivec2(cells + 1), {128, 0, 256}, -2);
        const auto requests = mesh->dataTextureRequests();
        // Stops the test on a mismatch, since the loop indexes both lists with one counter.
        ASSERT_EQ(requests.size(), kind.requests.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(requests[i].layerName, kind.requests[i].name);
            EXPECT_EQ(requests[i].resolution, kind.requests[i].resolution);
            EXPECT_EQ(requests[i].textureIndex, kind.requests[i].index);
            EXPECT_EQ(requests[i].framebuffer, kind.requests[i].framebuffer);
            EXPECT_FALSE(requests[i].shared);
            EXPECT_EQ(requests[i].chunk, glm::ivec2(128, 256));
        }
        EXPECT_EQ(pool->name, kind.name);
        EXPECT_EQ(pool->meshType, MeshType::IndexedGrid);
    }
}

// Any answer missing leaves the mesh not ready, and it draws nothing; with
// every answer it draws.
TEST_F(CoverMeshDraw, AMissingAnswerMeansNothingIsDrawn) {
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        auto pool = kind.makePool(*world);
        auto mesh = meshOf(*pool);
        mesh->fetchDataTextures(*world);
        ASSERT_TRUE(mesh->isReady());
        // Shows that the mesh does paint in this view, without which the zeros below would prove
        // nothing.
        EXPECT_GT(drawnPixels(*mesh), 0) << "drawn with every answer";
        for (const auto& request : mesh->dataTextureRequests()) {
            SCOPED_TRACE(request.layerName + " " + std::to_string(request.textureIndex));
            // The assignment replaces the whole set, so one answer is missing at a time.
            world->missing = {{request.layerName, request.textureIndex, 0, 0}};
            mesh->fetchDataTextures(*world);
            EXPECT_FALSE(mesh->isReady());
            EXPECT_EQ(drawnPixels(*mesh), 0);
        }
        // The next kind uses the same world. The ice's last request, biome 1, is also one of the
        // lava's, which would then fail its readiness check.
        world->missing.clear();
    }
}

// Ready, yet the water texture has gone: the draw stops after the uniforms,
// leaving blending on and the water's lasting units bound.
TEST_F(CoverMeshDraw, ASkippedDrawLeavesBlendingOnAndTheLastingUnitsBound) {
    auto biomes = std::make_shared<LandTest::TestBiomes>();
    BiomeTextures::install(biomes);
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        auto pool = kind.makePool(*world);
        auto mesh = meshOf(*pool);
        mesh->fetchDataTextures(*world);
        // The alternative texture keeps the answer filled while its main texture is null, so the
        // mesh still counts as ready and the draw gets past that check before it stops.
        mesh->dataTextures[0].texture.reset();
        mesh->dataTextures[0].alternativeTexture = world->rockDepths;
        // Clears what the previous kind left, so the state read below comes from this draw.
        glDisable(GL_BLEND);
        for (int unit = 0; unit < 16; ++unit)
            glBindTextureUnit(GLuint(unit), 0);
        EXPECT_EQ(drawnPixels(*mesh), 0);
        EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), kind.leavesBlending);
        if (kind.leavesBlending) {
            GLint source = 0, destination = 0;
            glGetIntegerv(GL_BLEND_SRC_RGB, &source);
            glGetIntegerv(GL_BLEND_DST_RGB, &destination);
            EXPECT_EQ(source, GL_SRC_ALPHA);
            EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        }
        EXPECT_EQ(biomes->bufferBinds, 1) << "the biome buffers are bound before the textures are checked";
        // One counter serves all kinds; without the reset the second kind would read 2.
        biomes->bufferBinds = 0;
        if (kind.name == "water") {
            const auto& data = mesh->dataTextures;
            // Positions follow the water's requests: 3 and 4 are the biomes, 5 and 6 the frame's
            // colour and depth, 7 the second water texture.
            const std::vector<std::pair<int, GLuint>> lasting{
                {10, data[3].texture->getId()}, {11, data[4].texture->getId()}, {6, data[5].texture->getId()},
                {3, data[6].texture->getId()},  {8, data[7].texture->getId()}};
            for (const auto& [unit, id] : lasting) {
                // The frame's colour and depth, on units 6 and 3, are 2D textures; the other three
                // are rectangle textures.
                const GLenum binding = unit == 6 || unit == 3 ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_RECTANGLE;
                EXPECT_EQ(GLuint(boundAt(unit, binding)), id) << "unit " << unit;
            }
            EXPECT_EQ(GLuint(boundAt(12, GL_TEXTURE_BINDING_2D_ARRAY)), biomes->overlays->getId());
        }
    }
    BiomeTextures::install(nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CoverMeshDraw, SamplersHoldTheirUnitsAfterADraw) {
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        auto pool = kind.makePool(*world);
        auto mesh = meshOf(*pool);
        mesh->fetchDataTextures(*world);
        // The units are read back from the program, so a draw that really happened must come
        // first.
        ASSERT_GT(drawnPixels(*mesh), 0);
        // The program belongs to the concrete classes, not to Mesh. The casts are unchecked and
        // rely on the kind's name; the reference stays valid as long as `mesh` lives.
        const auto& program = kind.name == "water"  ? std::static_pointer_cast<WaterMesh>(mesh)->program
                              : kind.name == "ice" ? std::static_pointer_cast<IceMesh>(mesh)->program
                                                   : std::static_pointer_cast<LavaMesh>(mesh)->program;
        for (const auto& [name, unit] : kind.units) {
            // GL gives -1 for a uniform the linked program does not use.
            const GLint location = program->getUniformLocation(name);
            ASSERT_GE(location, 0) << name << " is not used by the " << kind.name << " program";
            GLint value = -1;
            glGetUniformiv(program->getHandle(), location, &value);
            EXPECT_EQ(value, unit) << name;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CoverMeshDraw, AWrongNumberOfAnswersIsReportedAndNotDrawn) {
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        auto pool = kind.makePool(*world);
        auto mesh = meshOf(*pool);
        mesh->fetchDataTextures(*world);
        // A copy one answer short is handed back, for the water 7 instead of 8.
        auto answers = mesh->dataTextures;
        answers.pop_back();
        mesh->setDataTextures(answers);
        EXPECT_EQ(drawnPixels(*mesh), 0);
        EXPECT_TRUE(assertReported(kind.countMessage)) << kind.countMessage;
    }
}

// The layer's texture set changes nothing the ice shows.
TEST_F(CoverMeshDraw, TheIceIgnoresTheLayersTextureSet) {
    IceMeshPool pool(glm::ivec2(cells + 1), world.get());
    auto mesh = meshOf(pool);
    mesh->fetchDataTextures(*world);
    // Takes every pixel, so even a slight change of colour would show.
    auto picture = [&] {
        const Canvas canvas = paintFromAbove(*mesh);
        std::vector<glm::u8vec4> pixels;
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x)
                pixels.push_back(canvas.at(x, y));
        return pixels;
    };
    const auto before = picture();
    auto black = Graphics::Textures::Manager::instance().loadTextureArray(
        {"lava4.png"}, Kit::gl::TextureFormat().target(GL_TEXTURE_2D_ARRAY));
    Graphics::Textures::TextureSet set(4, black);
    // Set as well as the texture, so that use of either one could alter the picture.
    set.lightAdjust = 0.1f;
    mesh->setTextureSet(set);
    EXPECT_EQ(picture(), before);
}

TEST_F(CoverMeshDraw, LavaDrawsWithoutItsBiomeAndLandAnswersTextures) {
    LavaMeshPool pool(glm::ivec2(cells + 1));
    auto mesh = meshOf(pool);
    mesh->fetchDataTextures(*world);
    // Positions 4 and 5 are the biomes and 6 the land height. All three are emptied before the
    // single draw, whereas losing the water texture at 0 stops it.
    for (const size_t withoutTexture : {4, 5, 6}) {
        mesh->dataTextures[withoutTexture].texture.reset();
        mesh->dataTextures[withoutTexture].alternativeTexture = world->rockDepths;
    }
    EXPECT_GT(drawnPixels(*mesh), 0);
}

TEST_F(CoverMeshDraw, LavaFractionalResolutionFollowsTheSignedScale) {
    LavaMeshPool pool(glm::ivec2(cells + 1));
    auto mesh = std::static_pointer_cast<LavaMesh>(meshOf(pool));
    mesh->fetchDataTextures(*world);
    // A negative resolution gives a fraction, -2 becoming 1/2 = 0.5, while a positive one is
    // passed on as it is.
    for (const auto& [resolution, expected] : std::map<int, float>{{-2, 0.5f}, {4, 4.0f}, {1, 1.0f}}) {
        mesh->setResolution(resolution);
        // The uniform is written during the draw, so setResolution alone would leave the old value
        // in the program.
        drawnPixels(*mesh);
        float value = -1.0f;
        glGetUniformfv(mesh->program->getHandle(), mesh->program->getUniformLocation("fResolution"), &value);
        EXPECT_FLOAT_EQ(value, expected) << resolution;
    }
}

TEST_F(CoverMeshDraw, ALavaMeshNotReadySetsNoUniform) {
    LavaMeshPool pool(glm::ivec2(cells + 1));
    auto mesh = std::static_pointer_cast<LavaMesh>(meshOf(pool));
    mesh->fetchDataTextures(*world);
    // This ready draw writes resolution 1 into the program, the value looked for at the end.
    drawnPixels(*mesh);
    world->missing = {{"lava", 2, 0, 0}};
    mesh->fetchDataTextures(*world);
    // Differs from 1, so a draw that wrote uniforms before checking readiness would be noticed.
    mesh->setResolution(7);
    EXPECT_EQ(drawnPixels(*mesh), 0);
    GLint value = -1;
    glGetUniformiv(mesh->program->getHandle(), mesh->program->getUniformLocation("resolution"), &value);
    EXPECT_EQ(value, 1) << "the last ready draw's resolution stays";
}

TEST_F(CoverMeshDraw, LavaTexturesAreOneArrayOfFourImages) {
    LavaMeshPool pool(glm::ivec2(cells + 1));
    auto mesh = std::static_pointer_cast<LavaMesh>(meshOf(pool));
    // The mesh has its textures as soon as the pool hands it out, with no fetch or draw. The check
    // stops the test before a null pointer is followed.
    ASSERT_TRUE(mesh->lavaTextures);
    EXPECT_EQ(mesh->lavaTextures->getTarget(), GLenum(GL_TEXTURE_2D_ARRAY));
    // For an array texture the depth is its number of layers, one for each image.
    EXPECT_EQ(mesh->lavaTextures->getDepth(), 4);
}

} // namespace
