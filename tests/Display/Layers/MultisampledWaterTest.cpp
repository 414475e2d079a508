// The water over the scene world's pond, drawn by the real display with four
// samples a pixel: it refracts the frame's own textures, which hold the
// opaque scene only once the frame drawn so far is resolved into them. Each
// frame must show the ground through the water as the frame with one sample
// a pixel (which reads a copy of the opaque scene) shows it.
#include "Display/DisplaySupport.h"
#include "Display/Layers/Layer.h"
#include "Display/Manager.h"
#include "Display/SceneDisplay.h"
#include "Display/SceneWorld.h"
#include "Support/GLTest.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Fbo.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SceneSupport;

constexpr glm::ivec2 cells{64, 64};

class MultisampledWater : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Down into the bowl from high south-east of the pond: all of it in
        // view. Water of any depth here lets a sixth or more of the ground
        // under it show, so every pixel of it shows what it read.
        const glm::vec3 pond = worldPoint(bowlCentre(cells), pondLevel);
        std::tie(world, heights, display) =
            openSceneDisplay(cells, camera, pond + glm::vec3(100.0f, 500.0f, 200.0f), pond);
    }
    void TearDown() override {
        Util::Config::instance().setBool("antialiasing", true);
        display.reset();
        heights.reset();
        world.reset();
    }

    Kit::Surface8u picture() {
        display->update();
        const auto drawn = display->drawToFramebuffer({320, 200});
        glFinish();
        return drawn->readPixels8u(drawn->getBounds());
    }

    // Frames until every layer in view is ready (a bounded number), then the
    // picture of one more.
    Kit::Surface8u settled() {
        for (int i = 0; i < 4; ++i)
            picture();
        // The chunks come from other threads at their own pace; some layers
        // never become ready without their data, so the wait also runs its
        // 300 frames.
        framesUntil([&] { return display->allVisibleLayersReady(); }, [&] { picture(); }, std::chrono::minutes(1), 300);
        return picture();
    }

    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    std::unique_ptr<Display::Manager> display;
    DisplaySupport::TestCamera camera;
};

void save(const Kit::Surface8u& picture, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/" + name, picture);
}

int largestChannelOff(const uint8_t* a, const uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The frame that one sample a pixel draws is the reference: the water there
// reads a copy of the opaque scene made after it was drawn. Pixels that the
// water changes (against the same frame drawn without it) must come out the
// same with four samples, but for the few at the edges of the land's
// silhouettes that the samples smooth. Several frames after the switch: the
// first reads a framebuffer just made, the later ones one that still holds
// the frame before.
TEST_F(MultisampledWater, EachFrameShowsTheGroundUnderTheWaterAsTheSingleSampledFrameDoes) {
    auto& config = Util::Config::instance();
    config.setBool("antialiasing", false);
    const Kit::Surface8u single = settled();
    ASSERT_NE(display->frameCopy, nullptr) << "the water reads a copy of the single-sampled frame";
    const auto water = display->findLayer("water");
    ASSERT_NE(water, nullptr);
    water->visible = false;
    const Kit::Surface8u dry = picture();
    water->visible = true;
    save(single, "water_single_sampled.png");

    std::vector<glm::ivec2> underWater;
    for (int y = 0; y < single.getHeight(); ++y)
        for (int x = 0; x < single.getWidth(); ++x)
            if (largestChannelOff(single.getData(x, y), dry.getData(x, y)) >= 8)
                underWater.emplace_back(x, y);
    const int under = int(underWater.size());
    ASSERT_GT(under, single.getWidth() * single.getHeight() / 32) << "the pond is in view";

    config.setBool("antialiasing", true);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame) + " with four samples");
        const Kit::Surface8u drawn = picture();
        ASSERT_EQ(display->mainFramebuffer->getSamples(), 4);
        save(drawn, "water_multisampled.png");
        int differing = 0;
        for (const glm::ivec2 at : underWater)
            differing += largestChannelOff(drawn.getData(at.x, at.y), single.getData(at.x, at.y)) > 4 ? 1 : 0;
        EXPECT_LT(differing, under / 10) << "of " << under << " pixels the water changes";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
