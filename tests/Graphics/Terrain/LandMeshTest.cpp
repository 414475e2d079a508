// The land mesh: its requests, when it draws, what it hands its program, and
// the diagonal each cell takes.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "LandWorld.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Support/FromAbove.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using LandTest::LandWorld;

// Restores the process-wide switches a test flips.
struct SwitchesGuard {
    ~SwitchesGuard() {
        auto& s = Simulation::Tools::DisplaySettings::instance();
        s.wireframe = false;
        s.trianglesOpposite = false;
        s.useTriangleSwitching = true;
        s.useWaterOffset = true;
    }
};

class LandMeshDraw : public GLTest {
protected:
    static constexpr int cells = 8;

    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<LandWorld>(glm::ivec2(cells), std::vector<float>((cells + 1) * (cells + 1), 2.0f),
                                            std::vector<float>{});
        pool = std::make_unique<LandMeshPool>(glm::ivec2(cells + 1), world.get());
        mesh = std::static_pointer_cast<LandMesh>(pool->getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1));
        target = Kit::gl::Fbo::create(32, 32);
    }

    float uniformFloat(const std::string& name) {
        float value = -1.0f;
        glGetUniformfv(mesh->program->getHandle(), mesh->program->getUniformLocation(name), &value);
        return value;
    }

    void drawOnce() {
        Kit::gl::ScopedFramebuffer scoped(target);
        glViewport(0, 0, 32, 32);
        mesh->draw(lighting);
    }

    std::unique_ptr<LandWorld> world;
    std::unique_ptr<LandMeshPool> pool;
    std::shared_ptr<LandMesh> mesh;
    Kit::gl::FboRef target;
    Graphics::Lighting lighting;
    SwitchesGuard guard;
};

TEST_F(LandMeshDraw, AsksForItsSevenTexturesInOrder) {
    mesh->chunkPosition = {128, 0, 256};
    mesh->setResolution(-2);
    const auto requests = mesh->dataTextureRequests();
    struct Expected {
        std::string name;
        int resolution, index;
        bool shared;
        glm::ivec2 chunk;
    };
    const std::vector<Expected> expected{
        {"landHeight", -2, 0, false, {128, 256}}, {"water", 0, 2, false, {128, 256}},
        {"waterOffset", 0, 0, false, {128, 256}}, {"biome", 0, 0, false, {128, 256}},
        {"biome", 0, 1, false, {128, 256}},       {"biome", 0, 2, false, {128, 256}},
        {"rockDepths", 0, 0, true, {0, 0}},
    };
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].layerName, expected[i].name);
        EXPECT_EQ(requests[i].resolution, expected[i].resolution);
        EXPECT_EQ(requests[i].textureIndex, expected[i].index);
        EXPECT_EQ(requests[i].shared, expected[i].shared);
        EXPECT_FALSE(requests[i].framebuffer);
        EXPECT_EQ(requests[i].chunk, expected[i].chunk);
    }
}

TEST_F(LandMeshDraw, EachMissingAnswerLeavesTheMeshNotReady) {
    for (const auto& request : mesh->dataTextureRequests()) {
        SCOPED_TRACE(request.layerName + " " + std::to_string(request.textureIndex));
        world->missing = {{request.layerName, request.textureIndex, request.chunk.x, request.chunk.y}};
        mesh->fetchDataTextures(*world);
        EXPECT_FALSE(mesh->isReady());
    }
    world->missing.clear();
    mesh->fetchDataTextures(*world);
    EXPECT_TRUE(mesh->isReady());
}

TEST_F(LandMeshDraw, SkippedDrawInWireframeRestoresFill) {
    Simulation::Tools::DisplaySettings::instance().wireframe = true;
    mesh->fetchDataTextures(*world);
    ASSERT_TRUE(mesh->isReady());
    // Ready, yet a required store texture is gone: the draw is skipped late.
    mesh->dataTextures[3].texture.reset();
    mesh->dataTextures[3].alternativeTexture = world->rockDepths;
    drawOnce();
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(LandMeshDraw, FractionalResolutionFollowsTheSignedScale) {
    const std::map<int, float> cases{{-4, 0.25f}, {4, 4.0f}, {1, 1.0f}, {-2, 0.5f}};
    mesh->fetchDataTextures(*world);
    for (const auto& [resolution, expected] : cases) {
        mesh->setResolution(resolution);
        drawOnce();
        EXPECT_FLOAT_EQ(uniformFloat("fResolution"), expected) << resolution;
    }
}

TEST_F(LandMeshDraw, SamplersHoldTheirUnitsAfterADraw) {
    auto biomes = std::make_shared<LandTest::TestBiomes>();
    BiomeTextures::install(biomes);
    mesh->fetchDataTextures(*world);
    drawOnce();
    BiomeTextures::install(nullptr);
    const std::map<std::string, int> units{
        {"biomePalette", 1}, {"surfaceTextures", 2}, {"noiseTexture", 3}, {"biomeNoiseTexture", 4},
        {"landHeight1", 5},  {"data2", 6},           {"biomes1", 7},      {"biomes2", 8},
        {"water2", 9},       {"grassData", 10},      {"rockDepths", 11},  {"overlayTextures", 12}};
    for (const auto& [name, unit] : units) {
        const GLint location = mesh->program->getUniformLocation(name);
        ASSERT_GE(location, 0) << name << " is not used by the land program";
        GLint value = -1;
        glGetUniformiv(mesh->program->getHandle(), location, &value);
        EXPECT_EQ(value, unit) << name;
    }
    EXPECT_EQ(biomes->bufferBinds, 1);
    GLint cullFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    EXPECT_EQ(cullFace, GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A steep slope seen from straight above shows the material the rock-depths
// volume holds just under it, read in the layout the pass writes.
TEST_F(LandMeshDraw, SteepSlopeShowsTheMaterialUnderIt) {
    std::vector<float> heights;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            heights.push_back(40.0f + 24.0f * float(x));
    LandWorld slope(glm::ivec2(cells), heights, {});
    LandMeshPool slopePool(glm::ivec2(cells + 1), &slope);
    auto slopeMesh = slopePool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);
    auto meanColour = [&](int material) {
        slope.rockDepths = slope.makeRockDepths(heights, [material](float) { return material; });
        slopeMesh->fetchDataTextures(slope);
        const auto pixels = coloursFromAbove(target, {glm::vec2(cells), 400.0f},
                                             [&] { slopeMesh->draw(lighting); }, glm::vec4(0, 0, 0, 1));
        glm::vec3 sum(0.0f);
        for (const auto& p : pixels)
            sum += glm::vec3(p);
        return sum / float(pixels.size());
    };
    const glm::vec3 dirt = meanColour(LandWorld::dirt), sandstone = meanColour(LandWorld::sandstone),
                    igneous = meanColour(LandWorld::igneous);
    EXPECT_GT(dirt.r + dirt.g + dirt.b, 3.0f) << "the slope was not drawn";
    EXPECT_GT(glm::distance(sandstone, dirt), 4.0f) << "sandstone shows as soil";
    EXPECT_GT(glm::distance(igneous, dirt), 4.0f) << "igneous rock shows as soil";
    EXPECT_GT(glm::distance(igneous, sandstone), 4.0f) << "one rock shows as the other";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// One cell seen from straight above, its (0, 0) corner raised by 1: the depth
// at points on both sides of each diagonal tells which diagonal was drawn.
class CellDiagonal : public GLTest {};

float builtDiagonalHeight(glm::vec2 p) { return p.x + p.y <= 1.0f ? 1.0f - p.x - p.y : 0.0f; }
float risingDiagonalHeight(glm::vec2 p) { return p.x >= p.y ? 1.0f - p.x : 1.0f - p.y; }

TEST_F(CellDiagonal, CreaseFollowsTheSwitchingRule) {
    SwitchesGuard guard;
    struct Case {
        float flip;
        bool switching, opposite, rising;
    };
    const std::vector<Case> cases{
        {0.0f, true, false, false}, {1.0f, true, false, true}, {0.0f, true, true, true},
        {1.0f, true, true, false},  {1.0f, false, false, false}};
    constexpr int pixels = 64;
    auto target = Kit::gl::Fbo::create(pixels, pixels);
    Graphics::Lighting lighting;
    auto& settings = Simulation::Tools::DisplaySettings::instance();
    const std::vector<glm::vec2> points{{0.2f, 0.3f}, {0.8f, 0.4f}, {0.3f, 0.2f}, {0.4f, 0.8f}};

    for (const auto& c : cases) {
        SCOPED_TRACE("flip " + std::to_string(c.flip) + " switching " + std::to_string(c.switching) +
                     " opposite " + std::to_string(c.opposite));
        LandWorld world({1, 1}, {1.0f, 0.0f, 0.0f, 0.0f}, {c.flip});
        LandMeshPool pool({2, 2}, &world);
        auto mesh = pool.getMesh({2, 2}, {0, 0, 0}, 1);
        mesh->fetchDataTextures(world);
        settings.useTriangleSwitching = c.switching;
        settings.trianglesOpposite = c.opposite;
        EXPECT_EQ(settings.risingDiagonal(c.flip), c.rising) << "the CPU rule";

        const auto heights = heightsFromAbove(target, {glm::vec2(1.0f), 10.0f}, [&] { mesh->draw(lighting); });

        for (const auto& p : points) {
            const int px = int(p.x * pixels), py = int((1.0f - p.y) * pixels);
            const float height = heights[size_t(py * pixels + px)];
            const glm::vec2 centre{(float(px) + 0.5f) / pixels, 1.0f - (float(py) + 0.5f) / pixels};
            const float expected = c.rising ? risingDiagonalHeight(centre) : builtDiagonalHeight(centre);
            EXPECT_NEAR(height, expected, 0.02f) << "at (" << p.x << ", " << p.y << ")";
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Every grid point of a small world at its own height, seen from straight
// above: the depth across each cell is the plane through its three corners.
// The heights are read a block of four texels at a time, the blocks kept
// inside the store at its last row and column, so a texel taken from the
// wrong place in its block or a block read past the edge shows here.
TEST_F(CellDiagonal, EachCornerStandsAtItsOwnTexelsHeightUpToTheStoresEdges) {
    SwitchesGuard guard;
    struct Case {
        const char* name;
        glm::ivec2 cells;
        float (*height)(int x, int z);
    };
    const std::vector<Case> cases{
        {"rising to the east", {3, 2}, [](int x, int) { return 0.5f * float(x); }},
        {"rising to the south", {2, 3}, [](int, int z) { return 0.5f * float(z); }},
        {"every point its own", {4, 3}, [](int x, int z) { return 0.25f * float((x * 7 + z * 3) % 5) + 0.1f * float(z); }},
        {"one texel wide", {1, 1}, [](int x, int z) { return float(x + 2 * z) * 0.4f; }},
    };
    constexpr int pixelsPerCell = 24;
    Graphics::Lighting lighting;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> heights;
        for (int z = 0; z <= c.cells.y; ++z)
            for (int x = 0; x <= c.cells.x; ++x)
                heights.push_back(c.height(x, z));
        LandWorld world(c.cells, heights, {});
        LandMeshPool pool(c.cells + 1, &world);
        auto mesh = pool.getMesh(c.cells + 1, {0, 0, 0}, 1);
        mesh->fetchDataTextures(world);
        const glm::ivec2 pixels = c.cells * pixelsPerCell;
        auto target = Kit::gl::Fbo::create(pixels.x, pixels.y);
        const auto heightsDrawn =
            heightsFromAbove(target, {glm::vec2(c.cells), 10.0f}, [&] { mesh->draw(lighting); });

        int wrong = 0;
        for (int py = 1; py < pixels.y; py += 3)
            for (int px = 1; px < pixels.x; px += 3) {
                const glm::vec2 at{(float(px) + 0.5f) / pixelsPerCell, float(c.cells.y) - (float(py) + 0.5f) / pixelsPerCell};
                const glm::ivec2 cell = glm::ivec2(at);
                const glm::vec2 f = at - glm::vec2(cell);
                const auto h = [&](int dx, int dz) { return c.height(cell.x + dx, cell.y + dz); };
                // Unswitched cells: (0, 0)-(1, 0)-(0, 1) and (1, 0)-(1, 1)-(0, 1).
                const float expected = f.x + f.y <= 1.0f
                                           ? h(0, 0) + (h(1, 0) - h(0, 0)) * f.x + (h(0, 1) - h(0, 0)) * f.y
                                           : h(1, 1) + (h(0, 1) - h(1, 1)) * (1.0f - f.x) + (h(1, 0) - h(1, 1)) * (1.0f - f.y);
                const float drawn = heightsDrawn[size_t(py * pixels.x + px)];
                if (std::abs(drawn - expected) > 0.02f && ++wrong <= 3)
                    ADD_FAILURE() << "at (" << at.x << ", " << at.y << ") drawn " << drawn << ", expected " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The ground of a small world seen from straight above through either land
// program: the full one (a chunk close by) or the distant one (a chunk beyond
// the faded detail). Both must shade what they share alike.
class GroundFromAbove : public GLTest {
protected:
    static constexpr int cells = 16, pixels = 128;

    struct Program {
        const char* name;
        bool distant;
    };
    static constexpr Program programs[] = {{"full", false}, {"distant", true}};

    void SetUp() override {
        GLTest::SetUp();
        BiomeTextures::install(std::make_shared<LandTest::TestBiomes>());
    }
    void TearDown() override { BiomeTextures::install(nullptr); }

    std::vector<glm::u8vec4> draw(LandWorld& world, bool distant, const Graphics::Lighting& lighting,
                                  float lightAdjust = 1.0f, bool coverages = true) {
        LandMeshPool pool(glm::ivec2(cells + 1), &world);
        pool.renderCoverages = coverages;
        auto mesh = std::static_pointer_cast<LandMesh>(pool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1));
        mesh->fetchDataTextures(world);
        // The chunk's distance alone picks the program.
        mesh->setDetail(distant ? 1.0e6f : 0.0f);
        EXPECT_EQ(mesh->programForDistance() == mesh->distantProgram, distant);
        auto textures = mesh->textureSet;
        textures.lightAdjust = lightAdjust;
        mesh->setTextureSet(textures);
        return coloursFromAbove(Kit::gl::Fbo::create(pixels, pixels), {glm::vec2(cells), 400.0f},
                                [&] { mesh->draw(lighting); }, glm::vec4(0, 0, 0, 1));
    }

    // Where a pixel's middle lies on the ground, in cells.
    static glm::vec2 groundOf(int index) {
        const int row = index / pixels, column = index % pixels;
        return {(float(column) + 0.5f) * cells / pixels, cells - (float(row) + 0.5f) * cells / pixels};
    }

    static glm::vec3 meanColour(const std::vector<glm::u8vec4>& image) {
        glm::dvec3 sum(0.0);
        for (const auto& p : image)
            sum += glm::dvec3(p.r, p.g, p.b);
        return glm::vec3(sum / double(image.size()));
    }

    static float meanBrightness(const std::vector<glm::u8vec4>& image) {
        double sum = 0.0;
        for (const auto& p : image)
            sum += (p.r + p.g + p.b) / 3.0;
        return float(sum / double(image.size()));
    }

    // The overlay's uniforms, as the display's terrain overlay pushes them.
    static void setBrush(LandWorld& world, int mode, glm::vec2 centre, float radius, glm::vec4 colour) {
        LandMeshPool pool(glm::ivec2(cells + 1), &world);
        auto mesh = std::static_pointer_cast<LandMesh>(pool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1));
        for (const auto& program : {mesh->program, mesh->distantProgram}) {
            program->uniform("overlayMode", mode);
            program->uniform("mousePosition", centre);
            program->uniform("mouseRadius", radius);
            program->uniform("buildingColour", colour);
        }
    }

    SwitchesGuard guard;
};

// The brush ring is drawn by each program while the overlay shows it (the
// brush, mode 1, in light; a building's catchment, mode 3, in the building's
// colour) and nowhere else; with no ring shown the ground is exactly as
// without one.
TEST_F(GroundFromAbove, EachProgramRingsTheBrushOnlyWhileTheOverlayShowsIt) {
    constexpr glm::vec2 centre{8.0f, 8.0f};
    const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
    enum class Ring { none, light, red };
    struct Case {
        const char* name;
        int mode;
        float radius;
        Ring ring;
    };
    const Case cases[] = {
        {"no overlay", 0, 5.0f, Ring::none},
        {"the brush", 1, 5.0f, Ring::light},
        {"another overlay", 2, 5.0f, Ring::none},
        {"a building's catchment", 3, 5.0f, Ring::red},
        {"the brush with no radius", 1, 0.0f, Ring::none},
    };
    LandWorld flat(glm::ivec2(cells), std::vector<float>((cells + 1) * (cells + 1), 2.0f), {});
    Graphics::Lighting lighting;
    for (const Program& program : programs) {
        setBrush(flat, 0, centre, 0.0f, red);
        const auto plain = draw(flat, program.distant, lighting);
        ASSERT_GT(meanBrightness(plain), 3.0f) << program.name << ": the ground was not drawn";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + ", " + c.name);
            setBrush(flat, c.mode, centre, c.radius, red);
            const auto drawn = draw(flat, program.distant, lighting);
            int ringPixels = 0, ringShown = 0, outsideChanged = 0, changed = 0;
            for (size_t i = 0; i < drawn.size(); ++i) {
                const float d = glm::distance(groundOf(int(i)), centre);
                const auto& p = drawn[i];
                const auto& q = plain[i];
                const bool same = p == q;
                changed += !same;
                if (std::abs(d - c.radius) < 0.03f) {
                    ++ringPixels;
                    const int lift = int(p.r + p.g + p.b) - int(q.r + q.g + q.b);
                    ringShown += c.ring == Ring::red ? (p.r > p.g + 60 && p.r > p.b + 60) : lift > 60;
                } else if (d > c.radius + 0.5f) {
                    outsideChanged += !same;
                }
            }
            if (c.ring == Ring::none) {
                EXPECT_EQ(changed, 0);
                continue;
            }
            ASSERT_GT(ringPixels, 0);
            EXPECT_EQ(ringShown, ringPixels) << "the ring shows all the way round";
            EXPECT_EQ(outsideChanged, 0);
        }
    }
    setBrush(flat, 0, centre, 0.0f, red);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The sun and the sky light the ground in each program as the scene's
// lighting says: a sun overhead adds to the sky's light, a sun on the
// horizon lights even a slope facing it no more than the sky does, and the
// view's light adjustment scales the whole.
TEST_F(GroundFromAbove, EachProgramLightsTheGroundBySunSkyAndTheViewsAdjustment) {
    // Level ground, and a slope rising to the east (facing the western sky).
    LandWorld flat(glm::ivec2(cells), std::vector<float>((cells + 1) * (cells + 1), 2.0f), {});
    std::vector<float> rising;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            rising.push_back(40.0f + 3.0f * float(x));
    LandWorld slope(glm::ivec2(cells), rising, {});
    const auto lit = [](glm::vec3 sunTravels) {
        Graphics::Lighting lighting;
        lighting.lightDirection = glm::normalize(sunTravels);
        return lighting;
    };
    // The sun far under the horizon: its light travels upwards.
    const Graphics::Lighting skyOnly = lit({0.0f, 1.0f, 0.0f});
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        const float sky = meanBrightness(draw(flat, program.distant, skyOnly));
        ASSERT_GT(sky, 3.0f) << "the ground was not drawn";
        const float overhead = meanBrightness(draw(flat, program.distant, lit({0.0f, -1.0f, 0.0f})));
        EXPECT_GT(overhead, sky * 1.5f) << "a sun overhead lights level ground";
        const float halved = meanBrightness(draw(flat, program.distant, lit({0.0f, -1.0f, 0.0f}), 0.5f));
        EXPECT_NEAR(halved, overhead * 0.5f, overhead * 0.02f) << "the view's adjustment scales the light";

        const float slopeSky = meanBrightness(draw(slope, program.distant, skyOnly));
        // Travelling east, straight at the slope, from just under the horizon.
        const float atHorizon = meanBrightness(draw(slope, program.distant, lit({1.0f, 0.06f, 0.0f})));
        const float risen = meanBrightness(draw(slope, program.distant, lit({1.0f, -0.5f, 0.0f})));
        EXPECT_NEAR(atHorizon, slopeSky, 1.0f) << "a set sun lights nothing";
        EXPECT_GT(risen, slopeSky * 1.5f) << "a risen sun lights the slope facing it";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The biomes' ground cover (their palette's ground and grass colours over
// the soil) shows in each program where the world holds cover, and only when
// the land draws its cover: the test world's low ground is mostly covered by
// a biome whose palette colour is green.
TEST_F(GroundFromAbove, EachProgramShowsTheBiomeCoverWhenTheLandDrawsIt) {
    LandWorld flat(glm::ivec2(cells), std::vector<float>((cells + 1) * (cells + 1), 2.0f), {});
    Graphics::Lighting lighting;
    const auto greenShare = [](glm::vec3 c) { return c.g / std::max(c.r + c.g + c.b, 1.0f); };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        const glm::vec3 covered = meanColour(draw(flat, program.distant, lighting, 1.0f, true));
        const glm::vec3 bare = meanColour(draw(flat, program.distant, lighting, 1.0f, false));
        ASSERT_GT(bare.r + bare.g + bare.b, 30.0f) << "the ground was not drawn";
        EXPECT_GT(greenShare(covered), greenShare(bare) + 0.03f)
            << "covered " << covered.r << "," << covered.g << "," << covered.b << "; bare " << bare.r << ","
            << bare.g << "," << bare.b;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
