// The layers drawn over the land on the hills-and-valley scene, offscreen,
// with screenshots in build/screenshots/: ice over half the map, lava in a
// channel, the map's walls, and the frame seen through shallow water.
#include "CoverScene.h"
#include "Graphics/Terrain/IceMeshPool.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/LavaMeshPool.h"
#include "Graphics/Terrain/MapSide.h"
#include "Graphics/Terrain/WaterMeshPool.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Support/GLTest.h"
#include "Support/PictureDifference.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using CoverTest::brightness;
using CoverTest::CellCover;
using CoverTest::CoverScene;

constexpr int worldSize = 256, chunkCells = 128;

class CoverSceneDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        heights = LandTest::hillsAndValley(worldSize);
        world = std::make_unique<LandTest::LandWorld>(glm::ivec2(worldSize), heights, std::vector<float>{});
        biomes = std::make_shared<LandTest::TestBiomes>();
        BiomeTextures::install(biomes);
        landPool = std::make_unique<LandMeshPool>(glm::ivec2(chunkCells + 1), world.get());
        land = CoverScene::chunksOf(*landPool, chunkCells);
    }
    void TearDown() override { BiomeTextures::install(nullptr); }

    void cover(const std::function<CellCover(glm::ivec2, float)>& coverAt) {
        CoverTest::addCover(*world, heights, coverAt);
    }
    float heightAt(glm::vec2 cell) const {
        const glm::ivec2 c = glm::clamp(glm::ivec2(cell), glm::ivec2(0), glm::ivec2(worldSize));
        return heights[size_t(c.y * (worldSize + 1) + c.x)];
    }
    glm::vec3 ground(glm::vec2 cell) const { return {cell.x, heightAt(cell), cell.y}; }

    std::vector<float> heights;
    std::unique_ptr<LandTest::LandWorld> world;
    std::shared_ptr<LandTest::TestBiomes> biomes;
    std::unique_ptr<LandMeshPool> landPool;
    std::vector<std::shared_ptr<Mesh>> land;
};

TEST_F(CoverSceneDraw, IceOverHalfTheMapTurnsThatHalfTowardsSnow) {
    cover([](glm::ivec2 cell, float) {
        CellCover c;
        c.ice = cell.x < worldSize / 2 ? 1.5f : 0.0f;
        return c;
    });
    IceMeshPool pool(glm::ivec2(chunkCells + 1), world.get());
    const auto ice = CoverScene::chunksOf(pool, chunkCells);
    CoverScene scene(800, 450);
    scene.look({128.0f, 190.0f, -170.0f}, {128.0f, 0.0f, 150.0f});
    scene.begin();
    scene.drawLayer(land, *world);
    const auto bare = scene.end();
    scene.begin();
    scene.drawLayer(land, *world);
    scene.drawLayer(ice, *world);
    const auto covered = scene.end();
    scene.save(covered, "ice.png");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const glm::vec3 snow{235.0f, 242.0f, 252.0f};
    int whiter = 0, iced = 0, unchanged = 0, open = 0;
    for (int z = 8; z < worldSize; z += 16)
        for (int x = 8; x < worldSize; x += 16) {
            const auto at = scene.project(ground({float(x), float(z)}));
            const glm::vec3 before(scene.at(bare, at)), after(scene.at(covered, at));
            if (x < worldSize / 2 - 8) {
                ++iced;
                whiter += glm::distance(after, snow) < glm::distance(before, snow) - 20.0f;
            } else if (x > worldSize / 2 + 8) {
                ++open;
                unchanged += glm::distance(after, before) < 3.0f;
            }
        }
    EXPECT_GE(whiter, iced * 9 / 10) << "of " << iced << " points under the ice";
    EXPECT_GE(unchanged, open * 9 / 10) << "of " << open << " points without ice";
}

// One cell of ice, seen from above: the cell turns white, and the edges
// sloping from its corners into the cells around it show too, though no
// other corner of theirs holds ice; two cells away the ground is as it was.
// Beside a chunk's border and at the corner of four chunks too, and with
// each cell's diagonal turned the other way.
TEST_F(CoverSceneDraw, ASingleCellOfIceShowsWithTheEdgesAroundIt) {
    struct Case {
        std::string name;
        glm::ivec2 cell;
        bool opposite;
    };
    const std::vector<Case> cases{
        {"inside a chunk", {60, 70}, false},
        {"inside a chunk, diagonals turned", {60, 70}, true},
        {"last cell before a chunk border", {127, 70}, false},
        {"first cell after a chunk border", {128, 70}, true},
        {"at the corner of four chunks", {127, 127}, false},
        {"at the corner of four chunks, diagonals turned", {128, 128}, true},
    };
    auto& settings = Simulation::Tools::DisplaySettings::instance();
    const bool wasOpposite = settings.trianglesOpposite.load();
    IceMeshPool pool(glm::ivec2(chunkCells + 1), world.get());
    const auto ice = CoverScene::chunksOf(pool, chunkCells);
    for (const auto& c : cases) {
        settings.trianglesOpposite = c.opposite;
        cover([&](glm::ivec2 cell, float) {
            CellCover cover;
            cover.ice = cell == c.cell ? 1.5f : 0.0f;
            return cover;
        });
        // Eight cells across, about 50 pixels a cell.
        const glm::vec2 middle = glm::vec2(c.cell) + 0.5f;
        CoverScene scene(400, 400);
        scene.lookDown(middle - 4.0f, middle + 4.0f, 2000.0f);
        scene.begin();
        scene.drawLayer(land, *world);
        const auto bare = scene.end();
        scene.begin();
        scene.drawLayer(land, *world);
        scene.drawLayer(ice, *world);
        const auto covered = scene.end();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
        // The slopes facing away from the sun are greyer than the ground
        // rather than brighter: ice shown is told by a clear change.
        const auto changed = [&](glm::vec2 cell) {
            const auto at = scene.project(ground(cell));
            return glm::distance(glm::vec3(scene.at(covered, at)), glm::vec3(scene.at(bare, at))) > 30.0f;
        };
        const auto at = scene.project(ground(middle));
        EXPECT_GT(brightness(scene.at(covered, at)), brightness(scene.at(bare, at)) + 30.0f)
            << c.name << ": the cell itself";
        // A fifth of a cell out from each corner and from the middle of each
        // side, in the cells around it.
        for (const glm::vec2 out : {glm::vec2(-0.7f, -0.7f), glm::vec2(0.7f, -0.7f), glm::vec2(-0.7f, 0.7f),
                                    glm::vec2(0.7f, 0.7f), glm::vec2(0.0f, -0.7f), glm::vec2(0.0f, 0.7f),
                                    glm::vec2(-0.7f, 0.0f), glm::vec2(0.7f, 0.0f)})
            EXPECT_TRUE(changed(middle + out)) << c.name << ": " << out.x << ", " << out.y << " from the middle";
        // Two cells away nothing changes.
        for (const glm::vec2 away : {glm::vec2(-2.5f, 0.0f), glm::vec2(2.5f, 0.0f), glm::vec2(0.0f, 2.5f)}) {
            const auto at = scene.project(ground(middle + away));
            EXPECT_NEAR(brightness(scene.at(covered, at)), brightness(scene.at(bare, at)), 2.0f)
                << c.name << ": " << away.x << ", " << away.y << " from the middle";
        }
        if (c.name == cases.front().name)
            scene.save(covered, "ice_one_cell.png");
    }
    settings.trianglesOpposite = wasOpposite;
}

TEST_F(CoverSceneDraw, LavaInAChannelIsBrighterThanTheLandBesideIt) {
    cover([](glm::ivec2 cell, float) {
        CellCover c;
        if (std::abs(cell.x - 128) < 6) {
            c.lava = 2.0f;
            c.heat = 0.9f;
        }
        return c;
    });
    LavaMeshPool pool(glm::ivec2(chunkCells + 1));
    const auto lava = CoverScene::chunksOf(pool, chunkCells);
    CoverScene scene(800, 450);
    scene.look({128.0f, 190.0f, -170.0f}, {128.0f, 0.0f, 150.0f});
    scene.begin();
    scene.drawLayer(land, *world);
    scene.drawLayer(lava, *world);
    const auto pixels = scene.end();
    scene.save(pixels, "lava.png");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    float channel = 0.0f, beside = 0.0f;
    int samples = 0;
    for (int z = 16; z < worldSize - 8; z += 8, ++samples) {
        channel += brightness(scene.at(pixels, scene.project(ground({128.0f, float(z)}) + glm::vec3(0, 2, 0))));
        beside += 0.5f * (brightness(scene.at(pixels, scene.project(ground({100.0f, float(z)})))) +
                          brightness(scene.at(pixels, scene.project(ground({156.0f, float(z)})))));
    }
    EXPECT_GT(channel, beside * 1.3f) << "channel " << channel / float(samples) << ", beside "
                                      << beside / float(samples);
}

TEST_F(CoverSceneDraw, MapSidesFillTheRegionBelowTheEdge) {
    cover([](glm::ivec2, float) { return CellCover{}; });
    std::vector<std::unique_ptr<MapSide>> walls;
    for (const auto& [start, end] : MapSide::displayWalls(glm::ivec2(worldSize), 1))
        walls.push_back(std::make_unique<MapSide>(start, end, 1));
    CoverScene scene(800, 450);
    // Low and from the south, so the wall along z = 0 faces the eye.
    scene.look({128.0f, 40.0f, -230.0f}, {128.0f, -30.0f, 128.0f});
    auto frame = [&](bool withWalls, bool black) {
        scene.begin();
        scene.drawLayer(land, *world);
        if (withWalls)
            for (auto& wall : walls) {
                wall->setColourOverride(black, black ? glm::vec4(0, 0, 0, 1) : glm::vec4(0));
                wall->fetchDataTextures(*world);
                wall->draw(scene.lighting);
                wall->setColourOverride(false, glm::vec4(0));
            }
        return scene.end();
    };
    const auto open = frame(false, false);
    const auto walled = frame(true, false);
    const auto black = frame(true, true);
    scene.save(open, "map_sides_open.png");
    scene.save(walled, "map_sides.png");
    scene.save(black, "map_sides_black.png");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // In each column across the map, the lowest land pixel is the edge; below
    // it the open frame shows sky, the walled one the wall.
    const glm::u8vec4 sky = scene.at(open, {scene.width / 2, scene.height - 3});
    const int left = scene.width / 4, right = scene.width * 3 / 4;
    int filled = 0, blackened = 0, samples = 0;
    for (int x = left; x < right; x += 8) {
        int edge = 0;
        while (edge < scene.height && scene.at(open, {x, edge}) == sky)
            ++edge;
        ASSERT_LT(edge, scene.height) << "no land in column " << x;
        ASSERT_GT(edge, 40) << "the edge is in view in column " << x;
        for (int y = edge - 40; y < edge - 2; y += 6) {
            filled += scene.at(walled, {x, y}) != sky;
            blackened += scene.at(black, {x, y}) == glm::u8vec4(0, 0, 0, 255);
            ++samples;
        }
    }
    EXPECT_EQ(filled, samples);
    EXPECT_EQ(blackened, samples);
}

// Flat land under half a metre of still water, seen from straight above,
// with a checkerboard as the frame the water reads: the board shows through
// with its squares where they are, bent a little by the ripples unless the
// refraction is off.
TEST_F(CoverSceneDraw, TheFrameShowsThroughShallowWater) {
    constexpr int cells = 64, pixels = 256, square = 16;
    std::vector<float> flat((cells + 1) * (cells + 1), 4.0f);
    LandTest::LandWorld pond(glm::ivec2(cells), flat, std::vector<float>{});
    CoverTest::addCover(pond, flat, [](glm::ivec2, float) {
        CellCover c;
        c.water = 0.5f;
        return c;
    });
    LandMeshPool flatLand(glm::ivec2(cells + 1), &pond);
    WaterMeshPool waterPool(glm::ivec2(cells + 1), &pond);
    auto ground = flatLand.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);
    auto water = waterPool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);

    std::vector<glm::u8vec4> board(pixels * pixels);
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x)
            board[size_t(y * pixels + x)] = ((x / square + y / square) % 2) ? glm::u8vec4(250, 250, 250, 255)
                                                                             : glm::u8vec4(10, 10, 10, 255);
    auto boardTexture = Kit::gl::Texture2d::create(board.data(), GL_RGBA, pixels, pixels,
                                                   Kit::gl::TextureFormat().minFilter(GL_NEAREST).magFilter(GL_NEAREST));
    CoverScene scene(pixels, pixels);
    scene.lookDown({0.0f, 0.0f}, {float(cells), float(cells)}, 100.0f);
    auto& settings = Simulation::Tools::DisplaySettings::instance();
    auto frame = [&](float amount) {
        settings.refractionAmount = amount;
        scene.begin(glm::vec3(0.5f));
        scene.drawLayer({ground}, pond);
        scene.copyFrame();
        CoverTest::addFrame(pond, boardTexture, scene.frameCopy->getDepthTexture());
        scene.drawLayer({water}, pond);
        return scene.end();
    };
    const auto bent = frame(128.0f);
    const auto straight = frame(0.0f);
    settings.refractionAmount = 128.0f;
    scene.save(bent, "water_checkerboard.png");
    scene.save(straight, "water_checkerboard_straight.png");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Away from the squares' borders by `margin`, light squares against dark.
    auto separation = [&](const std::vector<glm::u8vec4>& picture, int margin, float& lightMin, float& darkMax,
                          float& lightMean, float& darkMean) {
        lightMin = 1e9f, darkMax = -1e9f, lightMean = darkMean = 0.0f;
        int lights = 0, darks = 0;
        for (int y = 0; y < pixels; ++y)
            for (int x = 0; x < pixels; ++x) {
                const int u = x % square, v = y % square;
                if (u < margin || v < margin || u >= square - margin || v >= square - margin)
                    continue;
                const float b = brightness(picture[size_t(y * pixels + x)]);
                if ((x / square + y / square) % 2) {
                    lightMin = std::min(lightMin, b), lightMean += b, ++lights;
                } else {
                    darkMax = std::max(darkMax, b), darkMean += b, ++darks;
                }
            }
        lightMean /= float(lights), darkMean /= float(darks);
    };
    float lightMin, darkMax, lightMean, darkMean;
    separation(straight, 0, lightMin, darkMax, lightMean, darkMean);
    EXPECT_GT(lightMin, darkMax) << "unbent, every pixel of a light square is lighter than any of a dark one";
    EXPECT_GT(lightMean - darkMean, 60.0f);
    separation(bent, 6, lightMin, darkMax, lightMean, darkMean);
    EXPECT_GT(lightMean - darkMean, 60.0f) << "bent, the squares are still there";
    int moved = 0;
    for (size_t i = 0; i < bent.size(); ++i)
        moved += bent[i] != straight[i];
    EXPECT_GT(moved, pixels * pixels / 50) << "the ripples bend the view";
}

// A lake in the valley, its flow turning from one stretch to the next, at a
// fixed step of the ripples' drift, seen from play height over a shore, low
// over the water and from straight above the shallows: each picture as the
// stored one (tests/fixtures/water_lake), within a level on average and with
// at most a hundredth of the pixels more than the picture tolerance off. A
// way of drawing the water that is cheaper must look as the one before.
TEST_F(CoverSceneDraw, TheLakeLooksAsItsStoredPictureAtAFixedStep) {
    const auto lowest = std::min_element(heights.begin(), heights.end());
    const float level = *lowest + 6.0f;
    const int bottom = int(lowest - heights.begin());
    const glm::vec2 deepest{float(bottom % (worldSize + 1)), float(bottom / (worldSize + 1))};
    cover([level](glm::ivec2 cell, float land) {
        CellCover c;
        c.water = std::max(level - land, 0.0f);
        c.flow = float((cell.x / 24 + cell.y / 40) % 4);
        return c;
    });
    WaterMeshPool waterPool(glm::ivec2(chunkCells + 1), world.get());
    const auto water = CoverScene::chunksOf(waterPool, chunkCells);
    BlockMarks wetness("meshes/water_wetness.glsl");
    CoverTest::markWetness(wetness, *world, water);
    struct View {
        const char* name;
        glm::vec3 eye;    // from the deepest point
        glm::vec3 target; // from the deepest point
    };
    const View views[] = {
        {"play_height", {0.0f, 140.0f, -150.0f}, {0.0f, 0.0f, 0.0f}},
        {"low", {-30.0f, 14.0f, -50.0f}, {10.0f, 0.0f, 20.0f}},
        {"above", {0.0f, 60.0f, -1.0f}, {0.0f, 0.0f, 0.0f}},
    };
    CoverScene scene(640, 360);
    scene.lighting.stepCount = 1237;
    CoverTest::addFrame(*world, scene.frameCopy->getColorTexture(), scene.frameCopy->getDepthTexture());
    const auto fixtures = std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "water_lake";
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        const glm::vec3 at{deepest.x, level, deepest.y};
        scene.look(at + view.eye, at + view.target);
        scene.begin();
        scene.drawLayer(land, *world);
        scene.copyFrame();
        scene.drawLayer(water, *world);
        const auto drawn = CoverTest::surfaceOf(scene.end(), scene.width, scene.height);
        const std::string name = std::string("water_lake_") + view.name + ".png";
        Kit::writeImage("screenshots/" + name, drawn);
        const auto stored = fixtures / (std::string(view.name) + ".png");
        if (!std::filesystem::exists(stored)) {
            ADD_FAILURE() << "no picture " << stored << "; this one is screenshots/" << name;
            continue;
        }
        const auto difference = TestSupport::comparePictures(Kit::loadImage8u(stored), drawn);
        Kit::writeImage("screenshots/water_lake_" + std::string(view.name) + "_difference.png", difference.picture);
        std::fprintf(stderr, "%s: mean %.3f levels, %.3f %% of pixels more than %d levels off, largest %d\n",
                     view.name, difference.meanLevels, 100.0 * difference.changedShare,
                     TestSupport::pictureTolerance, difference.largestLevels);
        EXPECT_LE(difference.meanLevels, 1.0);
        EXPECT_LE(difference.changedShare, 0.01);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
