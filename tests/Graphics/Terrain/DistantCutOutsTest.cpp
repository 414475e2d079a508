// Far tree cards drawn as cut-outs that write depth, nearest first (their
// soft edges and fades as a screen door), with the near cards blended
// farthest first over them, must read as every card blended farthest first:
// the same wood, ground and camera drawn both ways, as the layer drives its
// chunks. A screen door differs from a blend pixel by pixel only where a
// card covers part of a pixel (edges, fades), so the check is held on the
// pictures as they are and averaged over 8 x 8 squares, and on the share of
// the frame the trees cover; where every card is nearer than the cut-outs
// begin nothing may change. The point of the cut-outs is held too: the
// cards' fragments hidden behind nearer cards fail the depth test, which
// the renderer makes before shading a fragment of a program that writes no
// depth (its own count of shader runs counts them all the same, so the
// fragments that pass are counted). The pictures and their
// difference are kept in build/screenshots/distant_cut_outs_*.png.
#include "Graphics/Lighting.h"
#include "Graphics/Support/Canvas.h"
#include "Graphics/Terrain/Biomes/ForestMeshPool.h"
#include "Graphics/Terrain/Biomes/Trees.h"
#include "Graphics/Terrain/IndexOrdering.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "PlantGLTest.h"
#include "PlantWorld.h"
#include "WoodPictures.h"

#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Support/PictureDifference.h"
#include "Util/Config.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using namespace Graphics::Terrain::Biomes;
using namespace WoodPictures;

constexpr int width = 640, height = 400;
constexpr int chunk = 64, cells = 4 * chunk;
const glm::vec3 sky{0.55f, 0.7f, 0.9f};
// Cut-outs and thinning from 96 units: a ten-unit tree is about 48 pixels
// tall there in this frame, as it is where the game starts both (192 units
// in a frame 720 pixels tall); the cards go over to cut-outs over the next
// 48 units, as the game's over 96.
constexpr float cutOutFrom = 96.0f;
constexpr float cutOutBand = 48.0f;
constexpr Biome::Thinning thinning{96.0f, 0.25f, 3};

void save(const Kit::Surface8u& picture, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/distant_cut_outs_" + name + ".png", picture);
}

// One way of looking at the wood, and how near the cut-outs must come to
// the blended picture there.
struct Look {
    const char* name;
    glm::vec3 eye;
    glm::vec3 target;
    bool thinned;
    // The cards blended from the views around the viewer, not the nearest one.
    bool multiView;
    // Pixel for pixel: mean levels and share more than 4 levels off.
    double mean, share;
    // Averaged over 8 x 8 pixels: mean levels.
    double averagedMean;
    // The cut-outs' fragments passing the depth test over the blended
    // ones', at most.
    double passedShare;
};

class CutOutWood : public PlantGLTest {
protected:
    bool multiView = false;

    void SetUp() override {
        PlantGLTest::SetUp();
        BiomeTextures::install(std::make_shared<PlantTest::PlantBiomes>());
        PlantAtlases::install(std::make_shared<PlantTest::PlantAtlasesStandIn>());
        auto& settings = Util::Config::instance().performanceSettings;
        savedBoundary = settings.biomeTreeBillboardBoundary;
        // Fading out 400 units away over 60: from far off the cards' fade
        // is drawn too.
        settings.biomeTreeBillboardBoundary.start = 400.0f;
        settings.biomeTreeBillboardBoundary.length = 60.0f;

        world = std::make_unique<PlantTest::PlantWorld>(glm::ivec2(cells), rollingGround(cells));
        world->place("trees", woodWithAClearing(cells));
        landPool = std::make_unique<LandMeshPool>(glm::ivec2(chunk + 1), world.get());
        forestPool = std::make_unique<ForestMeshPool>(glm::ivec2(chunk), world.get(), multiView);
        for (int z = 0; z < cells; z += chunk)
            for (int x = 0; x < cells; x += chunk) {
                land.push_back(landPool->getMesh(glm::ivec2(chunk + 1), {x, 0, z}, 1));
                forest.push_back(std::static_pointer_cast<Trees>(forestPool->getMesh(glm::ivec2(chunk), {x, 0, z}, 1)));
            }
    }
    void TearDown() override {
        forest.clear();
        land.clear();
        Util::Config::instance().performanceSettings.biomeTreeBillboardBoundary = savedBoundary;
        BiomeTextures::install(nullptr);
        PlantAtlases::install(nullptr);
    }

    void look(glm::vec3 eye, glm::vec3 target) {
        camera = Kit::CameraPersp(width, height, 50.0f, 0.5f, 2000.0f);
        camera.lookAt(eye, target);
        lighting.camera = camera;
        lighting.eyePoint = eye;
        // Each chunk's cards farthest first along the view, as the depth
        // sort hands them to the layer.
        for (auto& mesh : forest) {
            std::vector<std::uint16_t> order = sequentialIndices(glm::ivec2(chunk));
            const glm::ivec3 at3 = mesh->chunkPosition;
            sortIndicesByDepth(order, glm::ivec2(chunk), glm::vec2(at3.x, at3.z), camera, false);
            mesh->bufferIndices(order);
        }
    }

    // The forest's chunks by their centres' distance from the eye, farthest first.
    std::vector<Trees*> farthestFirst() const {
        std::vector<Trees*> sorted;
        for (const auto& mesh : forest)
            sorted.push_back(mesh.get());
        const auto distance = [&](const Trees* mesh) {
            const glm::vec3 centre = glm::vec3(mesh->chunkPosition) + glm::vec3(chunk / 2, 0, chunk / 2);
            return glm::length(centre - camera.getEyePoint());
        };
        std::sort(sorted.begin(), sorted.end(), [&](auto* a, auto* b) { return distance(a) > distance(b); });
        return sorted;
    }

    template <typename Meshes>
    void fetchAndBegin(Meshes& meshes) {
        for (auto& mesh : meshes)
            mesh->fetchDataTextures(*world);
        meshes.front()->beginDraw(lighting);
    }

    // The trees blended farthest first, or cut out nearest first beyond
    // `cutOutFrom` and blended farthest first before it, as the billboard
    // layer drives its chunks.
    void drawForest(bool cutOut) {
        fetchAndBegin(forest);
        std::vector<Trees*> sorted = farthestFirst();
        if (!cutOut) {
            for (Trees* mesh : sorted) {
                mesh->part = Biome::Part::Whole;
                mesh->drawChunk(lighting);
            }
        } else {
            for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
                (*it)->part = Biome::Part::FarCutOut;
                (*it)->cutOutFrom = cutOutFrom;
                (*it)->cutOutBand = cutOutBand;
                (*it)->drawChunk(lighting);
            }
            for (Trees* mesh : sorted) {
                mesh->part = Biome::Part::NearBlended;
                mesh->drawChunk(lighting);
            }
        }
        forest.front()->endDraw();
    }

    struct Drawn {
        Kit::Surface8u picture;
        GLuint64 passed = 0; // the trees' samples passing the depth test
    };

    Drawn picture(bool withTrees, bool thinned, bool cutOut) {
        for (auto& mesh : forest)
            mesh->thinning = thinned ? thinning : Biome::Thinning{0.0f};
        Drawn drawn;
        Canvas canvas(width, height);
        canvas.paint(
            [&] {
                Kit::gl::ScopedDepthTest depth(true, GL_LESS);
                Kit::gl::ScopedBlendAlpha blend;
                Kit::gl::ScopedMatrices matrices;
                Kit::gl::setViewMatrix(camera.getViewMatrix());
                Kit::gl::setProjectionMatrix(camera.getProjectionMatrix());
                Kit::gl::setModelMatrix(glm::mat4(1.0f));
                lighting.setHourOfDay(10.0f);
                fetchAndBegin(land);
                for (auto& mesh : land)
                    mesh->drawChunk(lighting);
                land.front()->endDraw();
                if (!withTrees)
                    return;
                // Only the trees' draw is this test's to check: the land's
                // first draw in a process can find an error left by earlier
                // tests' texture work.
                while (glGetError() != GL_NO_ERROR) {
                }
                GLuint query = 0;
                glGenQueries(1, &query);
                glBeginQuery(GL_SAMPLES_PASSED, query);
                drawForest(cutOut);
                EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
                glEndQuery(GL_SAMPLES_PASSED);
                glGetQueryObjectui64v(query, GL_QUERY_RESULT, &drawn.passed);
                glDeleteQueries(1, &query);
            },
            glm::vec4(sky, 1.0f));
        drawn.picture = surfaceOf(canvas);
        return drawn;
    }

    Util::Transition savedBoundary;
    std::unique_ptr<PlantTest::PlantWorld> world;
    std::unique_ptr<LandMeshPool> landPool;
    std::unique_ptr<ForestMeshPool> forestPool;
    std::vector<std::shared_ptr<Mesh>> land;
    std::vector<std::shared_ptr<Trees>> forest;
    Graphics::Lighting lighting;
    Kit::CameraPersp camera;
};

class DistantCutOuts : public CutOutWood, public ::testing::WithParamInterface<Look> {
protected:
    DistantCutOuts() { multiView = GetParam().multiView; }
};

TEST_P(DistantCutOuts, ReadAsTheBlendedCards) {
    const Look& at = GetParam();
    look(at.eye, at.target);
    const Kit::Surface8u bare = picture(false, at.thinned, false).picture;
    const Drawn blended = picture(true, at.thinned, false);
    const Drawn cut = picture(true, at.thinned, true);

    const auto difference = TestSupport::comparePictures(blended.picture, cut.picture);
    const auto seen = TestSupport::comparePictures(blurred(blended.picture, 8), blurred(cut.picture, 8));
    const std::string name = at.name;
    save(blended.picture, name + "_blended");
    save(cut.picture, name + "_cut_out");
    save(difference.picture, name + "_difference");
    const double coverBlended = treeCover(blended.picture, bare), coverCut = treeCover(cut.picture, bare);
    std::cout << name << ": fragments passing depth " << blended.passed << " blended, " << cut.passed << " cut out; mean "
              << difference.meanLevels << " levels, " << 100.0 * difference.changedShare
              << " % of pixels more than 4 levels off; averaged over 8 x 8: mean " << seen.meanLevels
              << " levels; trees cover " << coverBlended << " blended, " << coverCut << " cut out\n";

    EXPECT_GT(coverBlended, 0.25) << "the wood fills much of the view";
    EXPECT_NEAR(coverCut, coverBlended, 0.02);
    EXPECT_LE(difference.meanLevels, at.mean);
    EXPECT_LE(difference.changedShare, at.share);
    EXPECT_LE(seen.meanLevels, at.averagedMean);
    EXPECT_LE(double(cut.passed), at.passedShare * double(blended.passed));
}

// Tolerances, about twice what this wood shows: a screen door keeps a
// partly covered pixel whole or not at all, so pixel for pixel the far
// canopy's edges and the fade at the billboards' reach differ by up to a
// card's colour against what lies behind (a mean of under 1 level and 5 %
// of the pixels more than 4 levels off across the wood; 1.5 levels and
// 11 % from higher up or far off, where more of the frame is far canopy);
// over 8 x 8 pixels the cover is the blend's (a fifth to a half of a level).
// The fragments passing the depth test fall by what the far cards hid of
// each other: two fifths across the wood, a fifth with the far wood thinned
// (fewer cards to hide), over half from higher up, nearly all from far off.
// Near the eye the cards are blended as before, unchanged to the level.
const Look looks[] = {
    // From 30 units over the wood's edge, across it to the map's far side.
    {"across", {128.0f, 40.0f, -12.0f}, {128.0f, 0.0f, 90.0f}, false, false, 2.0, 0.12, 0.5, 0.75},
    {"across_thinned", {128.0f, 40.0f, -12.0f}, {128.0f, 0.0f, 90.0f}, true, false, 2.0, 0.12, 0.5, 0.9},
    {"across_multi_view", {128.0f, 40.0f, -12.0f}, {128.0f, 0.0f, 90.0f}, true, true, 2.0, 0.12, 0.5, 0.9},
    // From higher up, looking down over the wood, as at play height.
    {"from_above", {128.0f, 90.0f, -30.0f}, {128.0f, 0.0f, 100.0f}, false, false, 3.0, 0.25, 0.7, 0.7},
    // From far off, where every card is a few pixels across.
    {"from_afar", {128.0f, 60.0f, -110.0f}, {128.0f, 0.0f, 60.0f}, false, false, 3.0, 0.25, 0.7, 0.1},
    // Down into the wood, every card within the blended reach.
    {"near", {60.0f, 30.0f, 60.0f}, {62.0f, 10.0f, 64.0f}, true, false, 0.0, 0.0, 0.0, 1.0},
};

INSTANTIATE_TEST_SUITE_P(Looks, DistantCutOuts, ::testing::ValuesIn(looks),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Which points of a chunk are the far part: those `cutOutFrom` or more
// ahead of the eye along the view across the ground, or, looking nearly
// straight down, as far from the eye; with a band, each point goes over at
// its own depth within the band. The chunk at the origin, 64 cells a side,
// one unit a cell; a point stands for its cell's middle.
TEST_F(CutOutWood, TheFarPartIsThePointsBeyondTheCutOutsStart) {
    const struct {
        const char* name;
        glm::vec3 eye, target;
        float from, band;
        int fewest, most;
    } cases[] = {
        // Along +z from 10 units before the chunk: rows from z = 22 on.
        {"looking north", {32.0f, 30.0f, -10.0f}, {32.0f, 0.0f, 40.0f}, 32.0f, 0.0f, 42 * 64, 42 * 64},
        // Along -z from 10 units past it: rows up to z = 41.
        {"looking south", {32.0f, 30.0f, 74.0f}, {32.0f, 0.0f, 24.0f}, 32.0f, 0.0f, 42 * 64, 42 * 64},
        // Along +x: columns from x = 22 on.
        {"looking east", {-10.0f, 30.0f, 32.0f}, {40.0f, 0.0f, 32.0f}, 32.0f, 0.0f, 42 * 64, 42 * 64},
        // Straight down from 40 units up: every point is 40 or more away.
        {"looking down", {32.0f, 40.0f, 32.0f}, {32.0f, 0.0f, 32.01f}, 32.0f, 0.0f, 64 * 64, 64 * 64},
        // Nothing of the chunk lies that far ahead.
        {"all near", {32.0f, 30.0f, -10.0f}, {32.0f, 0.0f, 40.0f}, 100.0f, 0.0f, 0, 0},
        // A band of 16 from 32: every row from z = 38 on, none before z = 22,
        // and a part of each row between (8 rows' worth on average, 34 in all).
        {"through a band", {32.0f, 30.0f, -10.0f}, {32.0f, 0.0f, 40.0f}, 32.0f, 16.0f, 31 * 64, 37 * 64},
    };
    Trees& mesh = *forest.front();
    ASSERT_EQ(mesh.chunkPosition, glm::ivec3(0));
    for (const auto& c : cases) {
        look(c.eye, c.target);
        mesh.cutOutFrom = c.from;
        mesh.cutOutBand = c.band;
        mesh.thinning = Biome::Thinning{0.0f};
        const int far = mesh.farPoints(c.eye, camera.getViewDirection());
        EXPECT_GE(far, c.fewest) << c.name;
        EXPECT_LE(far, c.most) << c.name;
    }
}

} // namespace

