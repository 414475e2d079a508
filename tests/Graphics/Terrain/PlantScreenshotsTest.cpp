// Plants over the land, drawn headless into an offscreen picture in the
// order the display drives the layers, read back and kept in
// build/screenshots/ as plants_trees.png, plants_trees_multiview.png,
// plants_grass.png and plants_marsh.png.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/Biomes/ForestMeshPool.h"
#include "Graphics/Terrain/Biomes/Grass.h"
#include "Graphics/Terrain/Biomes/GrassMeshPool.h"
#include "Graphics/Terrain/Biomes/MarshGrassMeshPool.h"
#include "Graphics/Terrain/Biomes/PlantTuning.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Support/Canvas.h"
#include "PlantGLTest.h"
#include "PlantWorld.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using namespace Graphics::Terrain::Biomes;

constexpr int width = 960, height = 540;
const glm::vec3 sky{0.55f, 0.7f, 0.9f};

class PlantScreenshots : public PlantGLTest {
protected:
    void SetUp() override {
        PlantGLTest::SetUp();
        biomes = std::make_shared<PlantTest::PlantBiomes>();
        BiomeTextures::install(biomes);
        PlantAtlases::install(std::make_shared<PlantTest::PlantAtlasesStandIn>());
    }
    void TearDown() override {
        BiomeTextures::install(nullptr);
        PlantAtlases::install(nullptr);
    }

    void look(glm::vec3 eyeAt, glm::vec3 target, float nearPlane) {
        eye = eyeAt;
        view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
        projection = glm::perspective(glm::radians(45.0f), float(width) / float(height), nearPlane, 1000.0f);
    }

    // One layer pass as the display drives it: fetch, begin on the first
    // ready chunk, every chunk, end.
    void drawLayer(std::vector<std::shared_ptr<Mesh>>& chunks, DataTextureProvider& provider) {
        for (auto& chunk : chunks)
            chunk->fetchDataTextures(provider);
        Mesh* first = nullptr;
        for (auto& chunk : chunks)
            if (!first && chunk->isReady())
                first = chunk.get();
        if (!first)
            return;
        first->beginDraw(lighting);
        for (auto& chunk : chunks)
            chunk->drawChunk(lighting);
        first->endDraw();
    }

    // Runs the passes under the camera into a fresh picture of the sky.
    template <typename Passes>
    Canvas frame(Passes&& passes) {
        Canvas canvas(width, height);
        canvas.paint(
            [&] {
                Kit::gl::ScopedDepthTest depth(true, GL_LESS);
                Kit::gl::ScopedMatrices matrices;
                Kit::gl::setViewMatrix(view);
                Kit::gl::setProjectionMatrix(projection);
                Kit::gl::setModelMatrix(glm::mat4(1.0f));
                lighting.setHourOfDay(10.0f);
                lighting.eyePoint = eye;
                passes();
            },
            glm::vec4(sky, 1.0f));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return canvas;
    }

    glm::ivec2 project(glm::vec3 point) const {
        const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
        return glm::ivec2((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(width, height));
    }

    std::shared_ptr<PlantTest::PlantBiomes> biomes;
    Graphics::Lighting lighting;
    glm::vec3 eye{0.0f};
    glm::mat4 view{1.0f}, projection{1.0f};

    // Pixels changed by the trees lie around the trees, and each tree changed
    // the pixels half way up it.
    void expectTreesOnlyAt(const std::vector<PlantTest::Placed>& row, const std::vector<float>& heights, int cells,
                           const Canvas& bare, const Canvas& planted) const;
};

TEST_F(PlantScreenshots, ARowOfTreesStandsAboveTheGroundAndNothingElse) {
    constexpr int cells = 128;
    // Gently rolling ground, so that no hill hides a tree from the camera.
    std::vector<float> heights;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            heights.push_back(10.0f + 4.0f * std::sin(float(x) / 9.0f) * std::cos(float(z) / 13.0f) + 0.08f * float(z));
    PlantTest::PlantWorld world(glm::ivec2(cells), heights);
    std::vector<PlantTest::Placed> row;
    for (int x = 24; x <= 104; x += 16)
        row.push_back({{x, 48}, 1.0f, 0.3f * float(x), 10.0f, {0.4f, 0.55f, 0.3f}});
    world.place("trees", row);

    LandMeshPool landPool(glm::ivec2(cells + 1), &world);
    std::vector<std::shared_ptr<Mesh>> land{landPool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1)};
    look({64.0f, 60.0f, -30.0f}, {64.0f, 0.0f, 64.0f}, 1.0f);
    const auto bare = frame([&] { drawLayer(land, world); });

    auto& views = Util::Config::instance().performanceSettings.billboardNumberOfViews;
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multi-view" : "single-view");
        // The display picks the multi-view pools when it blends views.
        views = multi ? 4 : 1;
        ForestMeshPool forestPool(glm::ivec2(cells), &world, multi);
        std::vector<std::shared_ptr<Mesh>> forest{forestPool.getMesh(glm::ivec2(cells), {0, 0, 0}, 1)};
        const auto planted = frame([&] {
            drawLayer(land, world);
            drawLayer(forest, world);
        });
        planted.save(multi ? "plants_trees_multiview" : "plants_trees");
        expectTreesOnlyAt(row, heights, cells, bare, planted);
    }
    views = 1;
}

// However many views a billboard blends, from the developer page's "View
// Interpolation", each tree still shows where it stands and nowhere else.
TEST_F(PlantScreenshots, EveryViewInterpolationDrawsTheTreesAtTheirPlaces) {
    constexpr int cells = 128;
    std::vector<float> heights;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            heights.push_back(10.0f + 0.08f * float(z));
    PlantTest::PlantWorld world(glm::ivec2(cells), heights);
    std::vector<PlantTest::Placed> row;
    for (int x = 24; x <= 104; x += 16)
        row.push_back({{x, 48}, 1.0f, 0.3f * float(x), 10.0f, {0.4f, 0.55f, 0.3f}});
    world.place("trees", row);

    LandMeshPool landPool(glm::ivec2(cells + 1), &world);
    std::vector<std::shared_ptr<Mesh>> land{landPool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1)};
    // Looking down at a slant, between the rendered views, where the blend has
    // four neighbours to choose from.
    look({40.0f, 45.0f, -20.0f}, {64.0f, 0.0f, 64.0f}, 1.0f);
    const auto bare = frame([&] { drawLayer(land, world); });

    auto& views = Util::Config::instance().performanceSettings.billboardNumberOfViews;
    auto& interpolation = plantTuning().viewInterpolation;
    views = 3;
    ForestMeshPool forestPool(glm::ivec2(cells), &world, true);
    std::vector<std::shared_ptr<Mesh>> forest{forestPool.getMesh(glm::ivec2(cells), {0, 0, 0}, 1)};
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        interpolation = mode;
        const auto planted = frame([&] {
            drawLayer(land, world);
            drawLayer(forest, world);
        });
        expectTreesOnlyAt(row, heights, cells, bare, planted);
    }
    interpolation = 0;
    views = 1;
}

void PlantScreenshots::expectTreesOnlyAt(const std::vector<PlantTest::Placed>& row, const std::vector<float>& heights,
                                         int cells, const Canvas& bare, const Canvas& planted) const {
    // Each tree's screen rectangle: around the box it may fill, 10 cells
    // high and 6 wide, leaning back with the view it shows.
    auto footOf = [&](const PlantTest::Placed& p) {
        const glm::vec2 at = glm::vec2(p.cell) + 0.5f;
        return glm::vec3(at.x, heights[size_t(p.cell.y * (cells + 1) + p.cell.x)], at.y);
    };
    auto insideATree = [&](glm::ivec2 pixel) {
        for (const auto& p : row) {
            glm::ivec2 low(width, height), high(-1);
            for (const float dx : {-5.0f, 5.0f})
                for (const float dy : {-2.0f, 14.0f})
                    for (const float dz : {-8.0f, 8.0f}) {
                        const auto at = project(footOf(p) + glm::vec3(dx, dy, dz));
                        low = glm::min(low, at);
                        high = glm::max(high, at);
                    }
            if (pixel.x >= low.x && pixel.x <= high.x && pixel.y >= low.y && pixel.y <= high.y)
                return true;
        }
        return false;
    };
    int strays = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            strays += bare.at(x, y) != planted.at(x, y) && !insideATree({x, y});
    EXPECT_EQ(strays, 0) << "pixels changed where the store holds no tree";
    for (const auto& p : row) {
        SCOPED_TRACE(p.cell.x);
        // Half way up the tree, above the ground it stands on.
        const glm::ivec2 middle = project(footOf(p) + glm::vec3(0.0f, 5.0f, 0.0f));
        int changed = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                changed += bare.at(middle.x + dx, middle.y + dy) != planted.at(middle.x + dx, middle.y + dy);
        EXPECT_GT(changed, 30) << "at pixel " << middle.x << ", " << middle.y;
        const glm::ivec2 foot = project(footOf(p));
        EXPECT_GT(middle.y, foot.y) << "the billboard rises above its foot";
    }
}

TEST_F(PlantScreenshots, AChunkHalfWayToTheFadeHasThinnerGrass) {
    constexpr glm::ivec2 cells{16, 40};
    std::vector<float> heights(size_t((cells.x + 1) * (cells.y + 1)), 2.0f);
    PlantTest::PlantWorld world(cells, heights);
    // A third of the ground grows grass, so that the blades do not cover it
    // whole even at full detail.
    world.setGrass({40, 90, 0, 0});
    // Brown ground, so that green pixels are grass.
    const std::vector<glm::u8vec4> brown(8, glm::u8vec4(120, 96, 70, 255));
    biomes->palette = Kit::gl::Texture2d::create(brown.data(), GL_RGBA, 4, 2,
                                                 Kit::gl::TextureFormat().minFilter(GL_NEAREST).magFilter(GL_NEAREST));

    LandMeshPool landPool(glm::ivec2(cells.x + 1, cells.y + 1), &world);
    std::vector<std::shared_ptr<Mesh>> land{landPool.getMesh(glm::ivec2(cells.x + 1, cells.y + 1), {0, 0, 0}, 1)};
    const glm::ivec2 grassChunk{128, 128};
    GrassMeshPool grassPool(grassChunk, -32, &world);
    const auto& fade = Util::Config::instance().performanceSettings.grassBoundary;
    // Chunks of 4 x 4 cells: one under the camera, one half way to the fade.
    const glm::vec3 eyeAt{8.0f, 20.0f, -5.0f};
    const float halfWay = fade.start / 2.0f;
    const std::vector<glm::ivec3> positions{{6, 0, 4}, {6, 0, int(eyeAt.z + halfWay)}};
    std::vector<std::shared_ptr<Mesh>> grass;
    for (const auto& position : positions) {
        auto chunk = std::static_pointer_cast<Grass>(grassPool.getMesh(grassChunk, position, -32));
        chunk->setTransitionOut(fade.start, fade.length);
        // The display's detail: the distance from the eye to the chunk's box.
        const glm::vec3 low(position), high = low + glm::vec3(4.0f, 4.0f, 4.0f);
        chunk->setDetail(glm::distance(eyeAt, glm::clamp(eyeAt, low, high)));
        grass.push_back(chunk);
    }
    look(eyeAt, {8.0f, 0.0f, 17.0f}, 0.1f);
    auto draw = [&] {
        return frame([&] {
            drawLayer(land, world);
            drawLayer(grass, world);
        });
    };
    const auto pixels = draw();
    pixels.save("plants_grass");

    // Green pixels over a chunk's patch of ground, and their share of it.
    auto share = [&](const Canvas& picture, glm::ivec3 position) {
        glm::ivec2 low(width, height), high(0);
        for (const glm::vec3 corner : {glm::vec3(0, 2, 0), glm::vec3(4, 2, 0), glm::vec3(0, 2, 4), glm::vec3(4, 2, 4)}) {
            const auto at = glm::clamp(project(glm::vec3(position) + corner), glm::ivec2(0), glm::ivec2(width, height) - 1);
            low = glm::min(low, at);
            high = glm::max(high, at);
        }
        int green = 0, all = 0;
        for (int y = low.y; y <= high.y; ++y)
            for (int x = low.x; x <= high.x; ++x, ++all) {
                const auto p = picture.at(x, y);
                green += p.g > p.r + 10 && p.g > p.b + 10;
            }
        return std::pair{green, all > 0 ? float(green) / float(all) : 0.0f};
    };
    const auto nearGreen = share(pixels, positions[0]).first;
    const auto [farGreen, farShare] = share(pixels, positions[1]);
    EXPECT_GT(nearGreen, 1000);
    EXPECT_GT(farGreen, 0) << "the far chunk still draws some grass";
    EXPECT_LT(farGreen, nearGreen);
    // The same far chunk drawn with every blade covers more of its ground.
    grass[1]->setDetail(0.0f);
    const float fullShare = share(draw(), positions[1]).second;
    EXPECT_GT(fullShare, farShare * 1.3f) << "thinned " << farShare << ", every blade " << fullShare;
}

TEST_F(PlantScreenshots, CattailsStandWhereTheMarshIs) {
    constexpr glm::ivec2 cells{16, 16};
    PlantTest::PlantWorld world(cells, std::vector<float>(size_t((cells.x + 1) * (cells.y + 1)), 2.0f));
    world.setGrass({40, 0, 0, 255});
    LandMeshPool landPool(glm::ivec2(cells.x + 1, cells.y + 1), &world);
    std::vector<std::shared_ptr<Mesh>> land{landPool.getMesh(glm::ivec2(cells.x + 1, cells.y + 1), {0, 0, 0}, 1)};
    const glm::ivec2 chunkSize{128, 128};
    MarshGrassMeshPool marshPool(chunkSize, -32, &world);
    const glm::ivec3 position{6, 0, 6};
    std::vector<std::shared_ptr<Mesh>> marsh{marshPool.getMesh(chunkSize, position, -32)};
    std::static_pointer_cast<Grass>(marsh.front())->setTransitionOut(48.0f, 16.0f);
    look({8.0f, 4.0f, 0.0f}, {8.0f, 2.0f, 8.0f}, 0.1f);
    const auto bare = frame([&] { drawLayer(land, world); });
    const auto withMarsh = frame([&] {
        drawLayer(land, world);
        drawLayer(marsh, world);
    });
    withMarsh.save("plants_marsh");
    int changed = 0, outside = 0;
    const glm::ivec2 low = project(glm::vec3(position) + glm::vec3(-1.0f, 1.0f, 0.0f));
    const glm::ivec2 high = project(glm::vec3(position) + glm::vec3(5.0f, 4.0f, 0.0f));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (bare.at(x, y) == withMarsh.at(x, y))
                continue;
            ++changed;
            outside += x < std::min(low.x, high.x) || x > std::max(low.x, high.x);
        }
    EXPECT_GT(changed, 2000);
    EXPECT_EQ(outside, 0) << "cattails beside their chunk";
}

} // namespace
