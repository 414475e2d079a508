// The stability check on a headless context: the memory estimate, buffers
// made and replaced, filled with colours, and the buffer shown on screen,
// chosen again every 30 frames.
#include "Games/StabilityCheck.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/GPUData.h"
#include "Support/GLTest.h"
#include "Util/Random.h"

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

#include <set>
#include <tuple>

namespace {

using Games::StabilityCheck;

// Reads the whole target back as 8-bit channels and picks one pixel from it, leaving alpha out, so
// a colour compares as whole numbers from 0 to 255.
glm::ivec3 pixelOf(const Kit::gl::FboRef& target, int x, int y) {
    const auto picture = target->readPixels8u(target->getBounds());
    const uint8_t* p = picture.getData(x, y);
    return {p[0], p[1], p[2]};
}

// The check keeps one shared state, so the fixture resets it on both sides of a test. The
// reference below binds to that object, and assigning an empty state to it changes what the static
// methods see.
class Stability : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        state = {};
        state.layerSize = {8, 8};
        state.layerCount = 3;
    }
    void TearDown() override {
        state = {};
        // Choosing the shown buffer draws from the shared random engine. Seeding it again keeps
        // the draws made here from shifting the numbers a later test gets.
        Util::reseedRandomEngine(Util::randomEngineSeed);
    }

    StabilityCheck::State& state = StabilityCheck::state();
};

TEST(StabilityEstimate, TheEstimateCountsTwoFloatTexturesABufferWithoutWrapping) {
    struct Case {
        glm::ivec2 size;
        int count;
        double megabytes;
    };
    // A pixel takes two textures of four floats, 32 bytes: 512 x 512 x 32 bytes is 8 MB a buffer,
    // and 32 buffers make 256 MB. The last case is 2^39 bytes, far more than a 32-bit product
    // holds.
    const Case cases[] = {{{512, 512}, 32, 256.0}, {{8, 8}, 3, 6144.0 / 1048576.0}, {{1024, 1024}, 0, 0.0},
                          {{16384, 16384}, 64, 524288.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StabilityCheck::estimatedMegabytes(c.size, c.count), c.megabytes) << c.size.x;
}

TEST_F(Stability, AllocatingAgainReplacesTheBuffersAndClearingDropsThem) {
    StabilityCheck::allocate();
    StabilityCheck::allocate();
    ASSERT_EQ(state.layers.size(), 3u);
    for (const auto& layer : state.layers) {
        EXPECT_EQ(layer->size, glm::ivec2(8, 8));
        ASSERT_EQ(layer->textures.size(), 2u);
        EXPECT_EQ(layer->textures[0].internalFormat, GL_RGBA32F);
        EXPECT_NE(layer->framebuffer, nullptr);
    }
    state.layerCount = 1;
    StabilityCheck::allocate();
    EXPECT_EQ(state.layers.size(), 1u);
    StabilityCheck::clear();
    EXPECT_TRUE(state.layers.empty());
}

TEST_F(Stability, TheShownBufferIsChosenOnlyEveryThirtiethFrame) {
    state.layerCount = 5;
    StabilityCheck::allocate();
    std::set<int> shown;
    for (int round = 0; round < 6; ++round) {
        // 7 lies outside the five buffers' range of 0 to 4, so 29 frames that leave it alone prove
        // no choice was made, and the thirtieth must replace it.
        state.shownLayer = 7;
        for (int frame = 1; frame < 30; ++frame) {
            StabilityCheck::advanceFrame();
            EXPECT_EQ(state.shownLayer, 7) << state.frameCounter;
        }
        StabilityCheck::advanceFrame();
        EXPECT_TRUE(state.shownLayer >= 0 && state.shownLayer < 5);
        shown.insert(state.shownLayer);
    }
    EXPECT_GT(shown.size(), 1u) << "the choice is drawn, not fixed";

    StabilityCheck::clear();
    state.shownLayer = 3;
    // With the counter at 29 the next frame is a choosing one. There is nothing to choose from,
    // and the stale 3 must fall back to 0.
    state.frameCounter = 29;
    StabilityCheck::advanceFrame();
    EXPECT_EQ(state.shownLayer, 0);
}

TEST_F(Stability, TheScreenShowsTheChosenBufferOrTheEmptyColour) {
    const auto target = Kit::gl::Fbo::create(16, 16);
    {
        Kit::gl::ScopedFramebuffer bound(target);
        StabilityCheck::drawShown({16, 16});
    }
    // The empty colour's green of 0.5 is 127.5 in 8 bits and is stored as 128.
    EXPECT_EQ(pixelOf(target, 8, 8), glm::ivec3(0, 128, 255));

    StabilityCheck::allocate();
    StabilityCheck::render();
    std::set<std::tuple<int, int, int>> colours;
    for (int index = 0; index < 3; ++index) {
        const auto& layer = *state.layers[index];
        const auto stored = layer.framebuffer->readPixels32f(layer.framebuffer->getBounds());
        const float* p = stored.getData(4, 4);
        EXPECT_EQ(p[3], 1.0f);
        colours.insert({int(p[0] * 255), int(p[1] * 255), int(p[2] * 255)});
        state.shownLayer = index;
        {
            Kit::gl::ScopedFramebuffer bound(target);
            StabilityCheck::drawShown({16, 16});
        }
        const glm::ivec3 shown = pixelOf(target, 8, 8);
        // The stored colour is float and the screen's is 8 bits, so rounding alone can part them
        // by half a step; 1.5 leaves room for one step more.
        EXPECT_NEAR(shown.r, p[0] * 255.0f, 1.5f) << index;
        EXPECT_NEAR(shown.g, p[1] * 255.0f, 1.5f) << index;
        EXPECT_NEAR(shown.b, p[2] * 255.0f, 1.5f) << index;
    }
    EXPECT_EQ(colours.size(), 3u) << "each buffer its own colour";
}

} // namespace
