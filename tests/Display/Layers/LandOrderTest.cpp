// The land's chunks are opaque and drawn nearest first, so the rasteriser's
// depth test throws away the ground hidden behind nearer ground before its
// fragment program runs: on a software rasteriser every fragment shaded is
// paid for on the processor. Counted on the scene world with the real
// display and the real land programs on a headless context, from several
// camera positions: the samples the land writes (which include every hidden
// one that passed the depth test before the ground in front of it came) stay
// close to the land pixels the picture shows, and drawing the same chunks
// farthest first writes more, so each view does hide ground. (The
// rasteriser's own count of fragment-program runs counts every 4 x 4 block a
// triangle touches before its depth test, so only the samples that pass can
// show what the order saves.)
#include "Display/DisplaySupport.h"
#include "Display/Layers/LandLayer.h"
#include "Display/Manager.h"
#include "Display/SceneDisplay.h"
#include "Display/SceneWorld.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Support/GLTest.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SceneSupport;

constexpr glm::ivec2 cells{256, 256};
constexpr glm::ivec2 frameSize{320, 200};

struct View {
    const char* name;
    glm::vec3 eye;
    glm::vec3 centre;
};

// The map is 4096 units a side: land rising from 400 in the west to 1200 in
// the east, with a bowl down to 40 in its western half.
// Low views, where nearer ground hides some of the ground behind it (seen
// from high above, as the play view starts, hardly any is hidden).
const View views[] = {
    {"over the bowl's western rim, low", {-300.0f, 700.0f, 2048.0f}, {2500.0f, 300.0f, 2048.0f}},
    {"from the high east, looking west", {4300.0f, 1500.0f, 2048.0f}, {1000.0f, 200.0f, 2048.0f}},
    {"from the north, across the slope", {1200.0f, 900.0f, -400.0f}, {1800.0f, 300.0f, 2500.0f}},
};

struct FrameCount {
    std::uint64_t written = 0;
    std::vector<std::uint8_t> pixels;
};

class LandOrder : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        auto& config = Util::Config::instance();
        // The order is what spares the chunks drawn directly their hidden
        // ground; on a single-sampled frame the distant ground is shaded once
        // a pixel from its points whatever the order. A multisampled frame
        // draws every chunk directly: a pixel the land covers takes at most
        // its samples.
        antialiasing = config.getBool("antialiasing", true);
        config.setBool("antialiasing", true);
        std::tie(world, heights, display) = openSceneDisplay(cells, camera, views[0].eye, views[0].centre);
    }
    void TearDown() override {
        display.reset();
        heights.reset();
        world.reset();
        Util::Config::instance().setBool("antialiasing", antialiasing);
        GLTest::TearDown();
    }

    void settle() {
        const auto frame = [&] {
            display->update();
            display->drawToFramebuffer(frameSize);
        };
        for (int i = 0; i < 4; ++i)
            frame();
        // The chunks come from other threads at their own pace; some layers
        // never become ready without their data, so the wait also runs its
        // 300 frames.
        framesUntil([&] { return display->allVisibleLayersReady(); }, frame, std::chrono::minutes(1), 300);
    }

    // One frame with only the land drawn, or nothing at all; `farthestFirst`
    // turns the land's order round after the display has sorted it.
    FrameCount frame(bool withLand, bool farthestFirst) {
        std::vector<std::pair<std::shared_ptr<Display::Layers::Layer>, bool>> hidden;
        for (const auto& name : display->getLayerFactoryNames())
            if (const auto layer = display->findLayer(name); layer && (name != "land" || !withLand)) {
                hidden.emplace_back(layer, layer->visible);
                layer->visible = false;
            }
        display->update();
        const auto land = display->findLayer("land");
        if (farthestFirst)
            std::reverse(land->drawList.begin(), land->drawList.end());
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        const auto framebuffer = display->drawToFramebuffer(frameSize);
        glEndQuery(GL_SAMPLES_PASSED);
        FrameCount count;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &count.written);
        glDeleteQueries(1, &query);
        count.pixels.resize(std::size_t(frameSize.x * frameSize.y * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer->getId());
        glReadPixels(0, 0, frameSize.x, frameSize.y, GL_RGBA, GL_UNSIGNED_BYTE, count.pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        for (const auto& [layer, was] : hidden)
            layer->visible = was;
        return count;
    }

    std::shared_ptr<Display::Layers::LandLayer> land() const {
        return std::dynamic_pointer_cast<Display::Layers::LandLayer>(display->findLayer("land"));
    }

    static constexpr int samples = 4;

    static std::uint64_t differingPixels(const FrameCount& a, const FrameCount& b) {
        std::uint64_t differing = 0;
        for (std::size_t i = 0; i < a.pixels.size(); i += 4)
            differing += std::equal(&a.pixels[i], &a.pixels[i] + 3, &b.pixels[i]) ? 0 : 1;
        return differing;
    }

    bool antialiasing = true;
    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    std::unique_ptr<Display::Manager> display;
    DisplaySupport::TestCamera camera;
};

TEST_F(LandOrder, HiddenGroundIsLeftUnshadedFromEveryView) {
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        camera.place(view.eye, view.centre);
        settle();
        const FrameCount bare = frame(false, false);
        const FrameCount nearest = frame(true, false);
        const FrameCount farthest = frame(true, true);
        ASSERT_EQ(display->mainFramebuffer->getSamples(), samples);
        EXPECT_EQ(land()->chunksShadedFromPoints(), 0u) << "every chunk drawn directly";
        const std::uint64_t shownPixels = differingPixels(bare, nearest);
        ASSERT_GT(shownPixels, std::uint64_t(frameSize.x * frameSize.y / 10)) << "the land is in view";
        const std::uint64_t shown = shownPixels * samples;
        EXPECT_EQ(differingPixels(nearest, farthest), 0u) << "the order changed the picture";
        const std::uint64_t written = nearest.written - bare.written;
        const std::uint64_t writtenFarthestFirst = farthest.written - bare.written;
        EXPECT_GT(writtenFarthestFirst, written + shown / 50) << "the view hides too little ground to tell";
        EXPECT_LE(written, shown + shown / 100) << "hidden ground was shaded before the ground in front";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
