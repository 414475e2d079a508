// The numbers view over land in a real window: a 4 x 4 chunk of known values
// behind a ridge, whose digits still show because the view draws with depth
// testing off (screenshots/numbers_behind_ridge.png). Needs an X display
// (xvfb-run).
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/NumericalMeshPool.h"
#include "LandWorld.h"
#include "Support/FromAbove.h"

#include "Platform/Kit/Renderer.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Graphics::Terrain;

// The map has 16 cells a side, so its land has 17 grid points a side.
constexpr int width = 960, height = 600, worldCells = 16;
// A ridge across the map between the camera and the numbers.
constexpr int ridgeStart = 10, ridgeEnd = 13;
constexpr float ridgeHeight = 9.0f;
// With four points a side the chunk covers x 6 to 9 and z 3 to 6. The camera is at z 22, so the
// ridge at z 10 to 13 lies between them.
const glm::ivec3 numbersChunk{6, 0, 3};
constexpr int numbersSize = 4;
const glm::vec3 eye{8.0f, 14.0f, 22.0f};
const glm::vec3 lookAt{8.0f, 0.0f, 5.0f};

// Flat ground with a step at half height on each side of the ridge: z 8 gives 0, z 9 gives 4.5, z
// 10 to 13 give 9, z 14 gives 4.5 and z 15 gives 0 again.
float heightAt(int z) {
    if (z >= ridgeStart && z <= ridgeEnd)
        return ridgeHeight;
    return z == ridgeStart - 1 || z == ridgeEnd + 1 ? ridgeHeight / 2.0f : 0.0f;
}

// The value written at grid point (x, z) of the numbers chunk.
float knownValue(int x, int z) { return 1.5f * float(x) - float(z); }

class NumbersWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without a display the window stays null, and SetUp takes that as the sign to skip.
        if (!std::getenv("DISPLAY"))
            return;
        SDL_Init(SDL_INIT_VIDEO);
        Kit::WindowFormat format;
        format.size = {width, height};
        format.title = "numbers window test";
        format.renderer = std::make_shared<Kit::RendererGl>();
        window = std::make_shared<Kit::Window>(format);
    }

    // The window and its context stay until the process ends: the texture
    // and shader caches release their GL objects at exit and need them.
    void SetUp() override {
        if (!window)
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        // The context must be current before the world and the pools below create their GL
        // objects.
        window->makeCurrent();
        // Stored row by row with z outside, so point (x, z) is at z * 17 + x.
        std::vector<float> heights;
        for (int z = 0; z <= worldCells; ++z)
            for (int x = 0; x <= worldCells; ++x)
                heights.push_back(heightAt(z));
        world = std::make_unique<LandTest::LandWorld>(glm::ivec2(worldCells), heights, std::vector<float>{});
        addNumbersLayers();
        biomes = std::make_shared<LandTest::TestBiomes>();
        BiomeTextures::install(biomes);
        // Both pools get a raw pointer to the world, so it has to exist before them and outlive
        // them.
        land = std::make_unique<LandMeshPool>(glm::ivec2(worldCells + 1), world.get());
        numbers = std::make_unique<NumericalMeshPool>(glm::ivec2(numbersSize), world.get(), "temperature", 0, 0);
    }
    // Runs after a skipped SetUp as well, when no biomes were installed.
    void TearDown() override { BiomeTextures::install(nullptr); }

    // The rows the numbers read besides the land's: the water layer's first
    // row (heights) and the layer shown.
    void addNumbersLayers() {
        std::vector<glm::vec4> water, shown;
        for (int z = 0; z < worldCells; ++z)
            for (int x = 0; x < worldCells; ++x) {
                // One texel per cell here, not per grid point as in the land's heights. The first
                // and third values both carry the ground's height.
                water.emplace_back(heightAt(z), 0.0f, heightAt(z), 0.0f);
                // Values count from the chunk's corner, not the map's: map point (7, 5) is chunk
                // point (1, 2) and holds 1.5 - 2 = -0.5.
                shown.emplace_back(knownValue(x - numbersChunk.x, z - numbersChunk.z), 0.0f, 0.0f, 0.0f);
            }
        for (const auto& [name, texels] : {std::pair{"water", &water}, std::pair{"temperature", &shown}}) {
            DataTexture answer;
            answer.texture = LandTest::rectangle(texels->data(), glm::ivec2(worldCells), GL_RGBA32F);
            answer.size = glm::ivec2(worldCells);
            world->layers[{name, 0}] = answer;
        }
    }

    // Draws land and numbers into the window and returns the pixels with the bottom row first, the
    // same direction in which project counts.
    std::vector<glm::u8vec4> drawFrame() {
        Graphics::Lighting lighting;
        lighting.eyePoint = eye;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        // Sets the clip range that the projection matrix is built for, with depth from -1 to 1 and
        // y upwards; project relies on the same convention.
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glClearColor(0.55f, 0.7f, 0.9f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The depth test is on for both layers, so the land can hide things and the numbers have
        // to switch it off themselves.
        Kit::gl::ScopedDepthTest depth(true, GL_LESS);
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setViewMatrix(glm::lookAt(eye, lookAt, glm::vec3(0, 1, 0)));
        Kit::gl::setProjectionMatrix(projection());
        Kit::gl::setModelMatrix(glm::mat4(1.0f));
        // The land goes first so that the ridge is already in the depth buffer when the digits are
        // drawn. In the other order they would meet no nearer depth and the test would prove
        // nothing.
        for (auto* pool : std::initializer_list<MeshPool*>{land.get(), numbers.get()}) {
            auto mesh = pool == land.get() ? pool->getMesh(pool->size, {0, 0, 0}, 1)
                                           : pool->getMesh(pool->size, numbersChunk, 1);
            mesh->fetchDataTextures(*world);
            // An EXPECT, because a fatal assertion needs a function that returns void.
            EXPECT_TRUE(mesh->isReady()) << pool->name;
            mesh->beginDraw(lighting);
            mesh->drawChunk(lighting);
            mesh->endDraw();
            // Given back only after endDraw, since a released mesh may be handed out again for
            // another chunk.
            pool->release(mesh);
        }
        std::vector<glm::u8vec4> pixels(size_t(width * height));
        // Read before the swap, after which the back buffer's contents are undefined. A row is 960
        // x 4 bytes, a multiple of 4, so GL's default packing adds no padding between rows.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        window->swapBuffers();
        return pixels;
    }

    // Shared by the drawing and by project, so that the pixels looked at are the ones drawn to.
    static glm::mat4 projection() {
        return glm::perspective(glm::radians(45.0f), float(width) / float(height), 1.0f, 200.0f);
    }

    // Window pixel (from the bottom left) of a point.
    static glm::ivec2 project(glm::vec3 point) {
        // Dividing by w gives -1 to 1, which is moved to 0 to 1 and scaled to the window, so a
        // point in the middle of the view lands near (480, 300). Points outside the view are not
        // clamped.
        const glm::vec4 clip = projection() * glm::lookAt(eye, lookAt, glm::vec3(0, 1, 0)) * glm::vec4(point, 1.0f);
        return glm::ivec2((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(width, height));
    }

    static inline Kit::WindowRef window;
    // Declared before the pools, so it is destroyed after them: members go in reverse order.
    std::unique_ptr<LandTest::LandWorld> world;
    std::shared_ptr<LandTest::TestBiomes> biomes;
    std::unique_ptr<LandMeshPool> land;
    std::unique_ptr<NumericalMeshPool> numbers;
};

TEST_F(NumbersWindow, DigitsShowOverTheTerrainBehindARidge) {
    const auto pixels = drawFrame();
    saveScreenshot(pixels, width, height, "numbers_behind_ridge.png");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The edge of the crest farther from the eye. A line of sight that passes below it runs into
    // the ridge, so points behind it that appear lower in the picture are hidden from the camera.
    // For the row at z 3 that line is at a height of about 5.3 when it reaches z 10, well under 9.
    const glm::vec3 ridgeTop{8.0f, ridgeHeight, float(ridgeStart)};
    for (int z = 0; z < numbersSize; ++z)
        for (int x = 0; x < numbersSize; ++x) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(z));
            const glm::vec3 point = glm::vec3(numbersChunk) + glm::vec3(x, 0.25f, z);
            const auto at = project(point);
            // The ridge stands between the eye and the point.
            EXPECT_GT(at.y, 0);
            EXPECT_LT(at.y, project(ridgeTop).y) << "the point is not behind the ridge";
            int light = 0;
            // Searches 49 x 17 pixels around the grid point, as the digits need not cover the
            // point itself.
            for (int dy = -8; dy <= 8; ++dy)
                for (int dx = -24; dx <= 24; ++dx) {
                    const auto p = pixels[size_t((at.y + dy) * width + at.x + dx)];
                    // The limit of 225 on all three channels leaves out the sky, whose red is only
                    // about 140.
                    light += p.r > 225 && p.g > 225 && p.b > 225;
                }
            EXPECT_GT(light, 10) << "no glyph near the grid point";
        }
}

} // namespace
