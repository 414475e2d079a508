// A far forest thinned (one card standing for each square of trees, grown
// with the square's count) must still read as every tree drawn as placed:
// the same dense wood on the same ground from the same camera, drawn both
// ways. Per pixel a thinned canopy differs (other trees stand in front), so
// the check is held on what the eye makes of it: the pictures averaged over
// 8 x 8 squares, and the share of the frame the trees cover. Near the eye
// nothing may change. The pictures and their difference are kept in
// build/screenshots/distant_forest_*.png.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/Biomes/ForestMeshPool.h"
#include "Graphics/Terrain/Biomes/Trees.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Support/Canvas.h"
#include "PlantGLTest.h"
#include "PlantWorld.h"
#include "WoodPictures.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Support/PictureDifference.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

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
// Two chunks a side of one tree place a cell, as the game's trees stand.
constexpr int chunk = 128, cells = 2 * chunk;
const glm::vec3 sky{0.55f, 0.7f, 0.9f};
// Thinning from 96 units: a ten-unit tree is about 48 pixels tall there in
// this frame, as it is where the game starts thinning (192 units in a frame
// 720 pixels tall).
constexpr Biome::Thinning thinning{96.0f, 0.25f, 3};

void save(const Kit::Surface8u& picture, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/distant_forest_" + name + ".png", picture);
}

class DistantForest : public PlantGLTest {
protected:
    void SetUp() override {
        PlantGLTest::SetUp();
        BiomeTextures::install(std::make_shared<PlantTest::PlantBiomes>());
        PlantAtlases::install(std::make_shared<PlantTest::PlantAtlasesStandIn>());
        auto& settings = Util::Config::instance().performanceSettings;
        savedBoundary = settings.biomeTreeBillboardBoundary;
        // Every tree of the map within the billboards' reach.
        settings.biomeTreeBillboardBoundary.start = 4000.0f;
        settings.biomeTreeBillboardBoundary.length = 1.0f;

        world = std::make_unique<PlantTest::PlantWorld>(glm::ivec2(side), rollingGround(side));
        world->place("trees", woodWithAClearing(side));
        landPool = std::make_unique<LandMeshPool>(glm::ivec2(chunk + 1), world.get());
        forestPool = std::make_unique<ForestMeshPool>(glm::ivec2(chunk), world.get(), false);
        for (int z = 0; z < side; z += chunk)
            for (int x = 0; x < side; x += chunk) {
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

    void look(glm::vec3 eyeAt, glm::vec3 target) {
        eye = eyeAt;
        view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
        projection = glm::perspective(glm::radians(50.0f), float(width) / float(height), 0.5f, 4000.0f);
    }

    // One pass of meshes as the display drives a layer.
    template <typename Meshes>
    void drawLayer(Meshes& meshes) {
        for (auto& mesh : meshes)
            mesh->fetchDataTextures(*world);
        meshes.front()->beginDraw(lighting);
        for (auto& mesh : meshes)
            mesh->drawChunk(lighting);
        meshes.front()->endDraw();
    }

    // The land, with the trees thinned or as placed, or without them.
    Kit::Surface8u picture(bool withTrees, bool thinned, const Biome::Thinning& levels = thinning) {
        for (auto& mesh : forest)
            mesh->thinning = thinned ? levels : Biome::Thinning{0.0f};
        auto picture = paintWood({width, height}, view, projection, lighting, eye, sky, [&] {
            drawLayer(land);
            if (withTrees)
                drawLayer(forest);
        });
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return picture;
    }

    long drawnPoints() const {
        long points = 0;
        for (const auto& mesh : forest)
            points += std::max(mesh->drawnPoints(), 0);
        return points;
    }

    // The wood's side in cells, a whole number of chunks.
    int side = cells;
    Util::Transition savedBoundary;
    std::unique_ptr<PlantTest::PlantWorld> world;
    std::unique_ptr<LandMeshPool> landPool;
    std::unique_ptr<ForestMeshPool> forestPool;
    std::vector<std::shared_ptr<Mesh>> land;
    std::vector<std::shared_ptr<Trees>> forest;
    Graphics::Lighting lighting;
    glm::vec3 eye{0.0f};
    glm::mat4 view{1.0f}, projection{1.0f};
};

// From 30 units over the wood's edge, looking across it to the map's far
// side, 250 units out: the first two levels of thinning are in view.
//   - averaged over 8 x 8 pixels the two pictures are within 4 levels on
//     average: the canopy keeps its colour and shading where it stands;
//   - the trees cover the same share of the frame, to a fiftieth of it: no
//     thinned stretch shows the ground through, and the clearing stays;
//   - pixel for pixel they differ where other trees now stand in front (a
//     quarter of the frame, all of it beyond where thinning starts), but
//     the mean stays under 8 levels and under two fifths of the frame is
//     more than 4 levels off;
//   - the GPU is handed under half the points;
//   - and each chunk counted its squares once.
TEST_F(DistantForest, TheThinnedFarForestReadsAsEveryTreeAsPlaced) {
    look({128.0f, 40.0f, -12.0f}, {128.0f, 0.0f, 90.0f});
    const Kit::Surface8u bare = picture(false, false);
    const Kit::Surface8u asPlaced = picture(true, false);
    const long pointsAsPlaced = drawnPoints();
    const Kit::Surface8u thinned = picture(true, true);
    const long pointsThinned = drawnPoints();

    const auto difference = TestSupport::comparePictures(asPlaced, thinned);
    const auto seen = TestSupport::comparePictures(blurred(asPlaced, 8), blurred(thinned, 8));
    save(bare, "bare");
    save(asPlaced, "as_placed");
    save(thinned, "thinned");
    save(difference.picture, "difference");
    save(seen.picture, "difference_averaged");
    const double coverAsPlaced = treeCover(asPlaced, bare), coverThinned = treeCover(thinned, bare);
    std::cout << "points " << pointsAsPlaced << " as placed, " << pointsThinned << " thinned; mean "
              << difference.meanLevels << " levels, " << 100.0 * difference.changedShare
              << " % of pixels more than 4 levels off; averaged over 8 x 8: mean " << seen.meanLevels
              << " levels, " << 100.0 * seen.changedShare << " % more than 4 off; trees cover " << coverAsPlaced
              << " as placed, " << coverThinned << " thinned\n";

    EXPECT_GT(coverAsPlaced, 0.5) << "the wood fills the view";
    EXPECT_LT(pointsThinned * 2, pointsAsPlaced);
    EXPECT_LE(seen.meanLevels, 4.0);
    EXPECT_NEAR(coverThinned, coverAsPlaced, 0.02);
    EXPECT_LE(difference.meanLevels, 8.0);
    EXPECT_LE(difference.changedShare, 0.4);
    // The cards read their squares from counts each chunk made when its
    // plants came, not every frame.
    for (const auto& mesh : forest)
        EXPECT_EQ(mesh->squareCounts().countings(), 1u);
}

// Looking down into the wood from nearer than the first hand-over begins:
// the same picture, pixel for pixel, and the same points.
TEST_F(DistantForest, NearTreesAreDrawnAsPlaced) {
    look({60.0f, 30.0f, 60.0f}, {62.0f, 10.0f, 64.0f});
    const Kit::Surface8u bare = picture(false, false);
    const Kit::Surface8u asPlaced = picture(true, false);
    const Kit::Surface8u thinned = picture(true, true);
    save(asPlaced, "near_as_placed");
    EXPECT_GT(treeCover(asPlaced, bare), 0.3) << "trees are in view";
    EXPECT_EQ(TestSupport::comparePictures(asPlaced, thinned).meanLevels, 0.0);
}

// The far levels, where one card stands for a square of 16 or 32 trees a
// side, over a wood of 1024 cells a side thinned as the game's frame is
// (squares of 16 from 768 units, of 32 from 1536), the wood taking the
// middle of the frame. Each case:
//   - the trees cover the same share of the frame within `coverSlack`: the
//     cards close the canopy as the placed trees do, from above as well
//     (where rows of cards a square apart would show the ground between);
//   - averaged over 8 x 8 pixels the pictures are within `seenLevels` on
//     average. The cards are cut-outs drawn nearest first: as placed or
//     thinned they show the crowns before the stand-in's brown trunks, so
//     the thinned cards keep the trees' colour (measured 1.5 levels across,
//     3.3 from above; darkened a tenth a level, 4.9 and 10.0);
//   - and the GPU is handed under a tenth of the points.
struct FarCase {
    const char* name;
    glm::vec3 eye, target;
    double seenLevels;
    double coverSlack;
};

const FarCase farCases[] = {
    // Across the wood from beyond its edge, levels 3 to 5 in view.
    {"across", {512.0f, 200.0f, -500.0f}, {512.0f, 0.0f, 400.0f}, 3.0, 0.03},
    // Down on the whole wood at 45 degrees, as an island is seen drawn
    // back: levels 4 and 5.
    {"from_above", {512.0f, 1000.0f, -488.0f}, {512.0f, 0.0f, 512.0f}, 5.0, 0.04},
};

class DistantForestFar : public DistantForest, public ::testing::WithParamInterface<FarCase> {
protected:
    void SetUp() override {
        side = 8 * chunk;
        DistantForest::SetUp();
    }
};

TEST_P(DistantForestFar, TheFarLevelsReadAsEveryTreeAsPlaced) {
    const FarCase& c = GetParam();
    constexpr Biome::Thinning far{96.0f, 0.25f, 7};
    look(c.eye, c.target);
    const Kit::Surface8u bare = picture(false, false);
    const Kit::Surface8u asPlaced = picture(true, false);
    const long pointsAsPlaced = drawnPoints();
    const Kit::Surface8u thinned = picture(true, true, far);
    const long pointsThinned = drawnPoints();

    const auto difference = TestSupport::comparePictures(asPlaced, thinned);
    const auto seen = TestSupport::comparePictures(blurred(asPlaced, 8), blurred(thinned, 8));
    const std::string name = std::string("far_") + c.name;
    save(asPlaced, name + "_as_placed");
    save(thinned, name + "_thinned");
    save(seen.picture, name + "_difference_averaged");
    const double coverAsPlaced = treeCover(asPlaced, bare), coverThinned = treeCover(thinned, bare);
    std::cout << c.name << ": points " << pointsAsPlaced << " as placed, " << pointsThinned << " thinned; mean "
              << difference.meanLevels << " levels, " << 100.0 * difference.changedShare
              << " % of pixels more than 4 levels off; averaged over 8 x 8: mean " << seen.meanLevels
              << " levels; trees cover " << coverAsPlaced << " as placed, " << coverThinned << " thinned\n";

    EXPECT_GT(coverAsPlaced, 0.15) << "the wood is in view";
    EXPECT_LT(pointsThinned * 10, pointsAsPlaced);
    EXPECT_LE(seen.meanLevels, c.seenLevels);
    EXPECT_NEAR(coverThinned, coverAsPlaced, c.coverSlack);
}

INSTANTIATE_TEST_SUITE_P(Views, DistantForestFar, ::testing::ValuesIn(farCases),
                         [](const ::testing::TestParamInfo<FarCase>& info) { return std::string(info.param.name); });

} // namespace
