// Four land chunks of a 256² world of hills and a valley, drawn in a real
// window in the order the display drives them, lit at fixed hours and read
// back (build/screenshots/land.png). Needs an X display (xvfb-run).
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "CoverScene.h"
#include "LandWorld.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Renderer.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace Graphics::Terrain;

// Two chunks of 128 cells along each axis cover the 256 cells of the world exactly, so the four
// chunks of a test leave no gap and no overlap.
constexpr int width = 1280, height = 720, worldSize = 256, chunkCells = 128;
// Doubles as the marker for "nothing drawn here": isClear compares pixels with it, so the land
// must not be lit to a colour this close.
const glm::vec3 clearColour{0.55f, 0.7f, 0.9f};
// From the north, so the noon sun lights the slopes that face the camera.
const glm::vec3 eye{128.0f, 190.0f, -170.0f};
const glm::vec3 lookAt{128.0f, 0.0f, 150.0f};

// One window serves the whole suite, while the world, the biomes and the mesh pool are built anew
// for each test. A test draws with drawFrame, then uses project to find which pixel shows a given
// cell.
class LandWindow : public ::testing::Test {
protected:
    // Without a display the window stays null, and SetUp turns that into a skip instead of a
    // failure.
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY"))
            return;
        SDL_Init(SDL_INIT_VIDEO);
        Kit::WindowFormat format;
        format.size = {width, height};
        format.title = "land window test";
        format.renderer = std::make_shared<Kit::RendererGl>();
        window = std::make_shared<Kit::Window>(format);
    }
    // The window and its context stay until the process ends: the texture
    // and shader caches release their GL objects at exit and need them.
    void SetUp() override {
        if (!window)
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        // The context has to be current before the lines below, since the world and the biomes
        // create GL textures in their constructors.
        window->makeCurrent();
        heights = LandTest::hillsAndValley(worldSize);
        world = std::make_unique<LandTest::LandWorld>(glm::ivec2(worldSize), heights, std::vector<float>{});
        biomes = std::make_shared<LandTest::TestBiomes>();
        BiomeTextures::install(biomes);
        // Mesh sizes count grid points, not cells: 128 cells need 129 points, and neighbouring
        // chunks share the row of points on their common edge.
        pool = std::make_unique<LandMeshPool>(glm::ivec2(chunkCells + 1), world.get());
        pool->preallocate(4);
        // The order matters to the tests: index 3 is the chunk at x 128, z 128, the one the
        // missing-answer test expects to stay unready.
        for (const glm::ivec3 chunk : {glm::ivec3(0, 0, 0), glm::ivec3(chunkCells, 0, 0), glm::ivec3(0, 0, chunkCells),
                                       glm::ivec3(chunkCells, 0, chunkCells)})
            chunks.push_back(pool->getMesh(glm::ivec2(chunkCells + 1), chunk, 1));
        view = glm::lookAt(eye, lookAt, glm::vec3(0, 1, 0));
        projection = glm::perspective(glm::radians(45.0f), float(width) / float(height), 1.0f, 2000.0f);
    }
    void TearDown() override { BiomeTextures::install(nullptr); }

    // One frame of the layer, as the display drives it; returns the pixels,
    // rows from the bottom.
    std::vector<glm::u8vec4> drawFrame(float hour) {
        Graphics::Lighting lighting;
        lighting.setHourOfDay(hour);
        lighting.eyePoint = eye;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        // These conventions match the matrix from glm::perspective and the arithmetic in project.
        // With an upper-left origin or a zero-to-one depth range, projected points and pixels read
        // back would no longer agree.
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glClearColor(clearColour.r, clearColour.g, clearColour.b, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Kit::gl::ScopedDepthTest depth(true, GL_LESS);
        Kit::gl::pushMatrices();
        Kit::gl::setViewMatrix(view);
        Kit::gl::setProjectionMatrix(projection);
        Kit::gl::setModelMatrix(glm::mat4(1.0f));

        CoverTest::drawLayer(chunks, *world, lighting);
        Kit::gl::popMatrices();

        std::vector<glm::u8vec4> pixels(size_t(width * height));
        // The read comes before the swap because the back buffer's contents are undefined
        // afterwards. Four bytes a pixel also meet GL's default row alignment, so the rows arrive
        // without padding.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        window->swapBuffers();
        return pixels;
    }

    // Window pixel (from the bottom left) of a point on the ground.
    glm::ivec2 project(glm::vec2 cell) const {
        // The height is that of the grid point at the cell's whole-number part, in rows of 257
        // points: cell (64, 192) reads index 192 * 257 + 64 = 49408. Coordinates must lie within 0
        // to 256.
        const int x = int(cell.x), z = int(cell.y);
        const float h = heights[size_t(z * (worldSize + 1) + x)];
        const glm::vec4 clip = projection * view * glm::vec4(cell.x, h, cell.y, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Maps -1..1 to the window's size, so the centre of the view lands on (640, 360). Nothing
        // here checks that the point is inside the window or hidden behind nearer ground.
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(width, height));
    }

    // Averages a square of pixels so that one texel's detail doesn't decide a comparison; radius 3
    // gives 7 x 7 = 49 samples. The point must lie at least radius pixels inside the window.
    static float brightness(const std::vector<glm::u8vec4>& pixels, glm::ivec2 at, int radius = 3) {
        float sum = 0.0f;
        int count = 0;
        for (int y = at.y - radius; y <= at.y + radius; ++y)
            for (int x = at.x - radius; x <= at.x + radius; ++x) {
                const auto p = pixels.at(size_t(y * width + x));
                sum += (float(p.r) + float(p.g) + float(p.b)) / 3.0f;
                ++count;
            }
        return sum / float(count);
    }

    // The tolerance of 2 absorbs differences in how the driver rounds the colour to bytes: red
    // 0.55 becomes 140 here, and 138 to 142 pass.
    static bool isClear(glm::u8vec4 p) {
        const glm::ivec3 c = glm::ivec3(clearColour * 255.0f + 0.5f);
        return std::abs(p.r - c.r) <= 2 && std::abs(p.g - c.g) <= 2 && std::abs(p.b - c.b) <= 2;
    }

    // Sky pixels are left out, as their constant colour would dilute the difference between two
    // hours. A frame with no land at all gives 0 instead of dividing by zero.
    static float meanTerrainBrightness(const std::vector<glm::u8vec4>& pixels) {
        double sum = 0.0;
        size_t count = 0;
        for (const auto& p : pixels)
            if (!isClear(p)) {
                sum += (p.r + p.g + p.b) / 3.0;
                ++count;
            }
        return count ? float(sum / double(count)) : 0.0f;
    }

    static void save(const std::vector<glm::u8vec4>& pixels, const std::string& name) {
        CoverTest::savePixels(pixels, width, height, name);
    }

    static inline Kit::WindowRef window;
    std::vector<float> heights;
    // The pool holds a bare pointer to this world. Members are destroyed in reverse order, so the
    // chunks and the pool go before it; keep the world declared above them.
    std::unique_ptr<LandTest::LandWorld> world;
    std::shared_ptr<LandTest::TestBiomes> biomes;
    std::unique_ptr<LandMeshPool> pool;
    std::vector<std::shared_ptr<Mesh>> chunks;
    glm::mat4 view{1.0f}, projection{1.0f};
};

TEST_F(LandWindow, HillsAndValleyAreLitFromTheSun) {
    const auto pixels = drawFrame(9.5f);
    save(pixels, "land.png");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Ground over the whole map, sky above it.
    int bare = 0, samples = 0;
    // Samples 16 x 16 = 256 points, from 8 to 248 on each axis, which puts 64 of them in each
    // chunk.
    for (int z = 8; z < worldSize; z += 16)
        for (int x = 8; x < worldSize; x += 16, ++samples) {
            const auto at = project({float(x), float(z)});
            // Has to stop the test here, because the next line indexes the pixels without a bounds
            // check.
            ASSERT_TRUE(at.x >= 0 && at.x < width && at.y >= 0 && at.y < height) << "the map must fit the window";
            bare += isClear(pixels[size_t(at.y * width + at.x)]);
        }
    EXPECT_EQ(bare, 0) << "of " << samples << " ground points";
    EXPECT_TRUE(isClear(pixels[size_t((height - 5) * width + width / 2)])) << "the sky keeps the clear colour";

    // The hill's face toward the sun against its face away from it.
    Graphics::Lighting lighting;
    lighting.setHourOfDay(9.5f);
    // The light direction points away from the sun, so it is negated; only its horizontal part is
    // needed to step across the ground.
    const glm::vec2 towardSun = -glm::normalize(glm::vec2(lighting.lightDirection.x, lighting.lightDirection.z));
    const glm::vec2 top = LandTest::hillCentre(worldSize);
    const float lit = brightness(pixels, project(top + towardSun * 12.0f));
    const float shaded = brightness(pixels, project(top - towardSun * 12.0f));
    // A ratio rather than a fixed gap keeps the check independent of overall brightness: a shaded
    // face at 80 needs a sunward face above 104.
    EXPECT_GT(lit, shaded * 1.3f) << "sunward " << lit << ", away " << shaded;
}

TEST_F(LandWindow, AnotherHourChangesTheBrightness) {
    const float morning = meanTerrainBrightness(drawFrame(7.0f));
    const auto noonPixels = drawFrame(12.0f);
    save(noonPixels, "land_noon.png");
    const float noon = meanTerrainBrightness(noonPixels);
    // Only the size of the change counts, not which hour is brighter.
    EXPECT_GT(std::abs(noon - morning), 6.0f) << "morning " << morning << ", noon " << noon;
}

TEST_F(LandWindow, ChunkWithAMissingAnswerLeavesItsAreaEmpty) {
    // Withholds one texture of the last chunk. That single gap must keep the whole chunk from
    // being drawn, not merely leave it without grass.
    world->missing = {{"biome", 2, chunkCells, chunkCells}};
    const auto pixels = drawFrame(9.5f);
    save(pixels, "land_missing_chunk.png");
    EXPECT_FALSE(chunks[3]->isReady());
    // All three cells lie beyond 128 on both axes, inside the withheld chunk. They must also not
    // be covered by land nearer the camera, which would hide the gap.
    for (const glm::vec2 cell : {glm::vec2(192, 192), glm::vec2(150, 230), glm::vec2(240, 140)}) {
        const auto at = project(cell);
        EXPECT_TRUE(isClear(pixels[size_t(at.y * width + at.x)])) << cell.x << ", " << cell.y;
    }
    // Cell (64, 192) belongs to the neighbouring chunk at x 0, z 128, which shows that the gap
    // stays confined to one chunk.
    const auto drawn = project({64, 192});
    EXPECT_FALSE(isClear(pixels[size_t(drawn.y * width + drawn.x)]));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
