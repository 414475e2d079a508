// The land drawn by the real display on a headless context, on the paused
// scene world, from several views, its pictures kept in build/screenshots:
// the near ground's bump shading shows, the ground read at whole mipmap
// levels looks as the pictures it gave filtered between them, the brush's
// ring shows on the distant ground shaded once a pixel from its points, and
// a frame of four samples a pixel draws the chunks directly.
#include "Display/DisplaySupport.h"
#include "Display/Layers/LandLayer.h"
#include "Display/Manager.h"
#include "Display/SceneDisplay.h"
#include "Display/SceneWorld.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Support/GLTest.h"
#include "Support/PictureDifference.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"
#include "Util/PerformanceSettings.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace SceneSupport;

constexpr glm::ivec2 cells{256, 256};
constexpr glm::ivec2 frameSize{640, 400};

using Difference = TestSupport::PictureDifference;

Difference compare(const Kit::Surface8u& a, const Kit::Surface8u& b) { return TestSupport::comparePictures(a, b); }

void save(const Kit::Surface8u& picture, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/land_shading_" + name + ".png", picture);
}

struct View {
    const char* name;
    glm::vec3 eye;
    glm::vec3 centre;
};

// The map is 4096 units a side: land rising from 400 in the west to 1200 in
// the east, with a bowl and its pond in the western half.
const View views[] = {
    {"high", {2300.0f, 4500.0f, 6200.0f}, {2048.0f, 400.0f, 2100.0f}},
    {"low_west", {-300.0f, 700.0f, 2048.0f}, {2500.0f, 300.0f, 2048.0f}},
};

class LandShading : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        antialiasing = Util::Config::instance().getBool("antialiasing", true);
        Util::Config::instance().setBool("antialiasing", false);
        std::tie(world, heights, display) = openSceneDisplay(cells, camera, views[0].eye, views[0].centre);
        display->setSize(frameSize);
        land = std::dynamic_pointer_cast<Display::Layers::LandLayer>(display->findLayer("land"));
    }
    void TearDown() override {
        display.reset();
        heights.reset();
        world.reset();
        Util::Config::instance().setBool("antialiasing", antialiasing);
        GLTest::TearDown();
    }

    Kit::Surface8u picture() {
        display->update();
        const auto drawn = display->drawToFramebuffer(frameSize);
        glFinish();
        return drawn->readPixels8u(drawn->getBounds());
    }

    void settle() {
        for (int i = 0; i < 4; ++i)
            picture();
        // The chunks come from other threads at their own pace; some layers
        // never become ready without their data, so the wait also runs its
        // 300 frames.
        framesUntil([&] { return display->allVisibleLayersReady(); }, [&] { picture(); }, std::chrono::minutes(1), 300);
    }

    // The picture with the land alone or with every layer.
    Kit::Surface8u pictureWith(bool everyLayer) {
        std::vector<std::pair<std::shared_ptr<Display::Layers::Layer>, bool>> hidden;
        if (!everyLayer)
            for (const auto& name : display->getLayerFactoryNames())
                if (const auto layer = display->findLayer(name); layer && name != "land") {
                    hidden.emplace_back(layer, layer->visible);
                    layer->visible = false;
                }
        const Kit::Surface8u drawn = picture();
        for (const auto& [layer, was] : hidden)
            layer->visible = was;
        return drawn;
    }

    // Places the camera on `view` and lets its chunks come in, their fine
    // detail faded out only far beyond the map, so that it shows all over it.
    void showWithDetailEverywhere(const View& view) {
        camera.place(view.eye, view.centre);
        settle();
        for (auto& [node, chunk] : land->chunks)
            if (auto* mesh = dynamic_cast<Graphics::Terrain::LandMesh*>(chunk->mesh.get()))
                mesh->performanceSettings = &detailed;
    }

    bool antialiasing = true;
    Util::PerformanceSettings detailed = [] {
        Util::PerformanceSettings made;
        made.recompute();
        made.biomeTreeBillboardBoundary.centre = 1.0e6f;
        return made;
    }();
    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    std::unique_ptr<Display::Manager> display;
    DisplaySupport::TestCamera camera;
    std::shared_ptr<Display::Layers::LandLayer> land;
};

// The near ground's bump shading, read as height differences once from the
// slopes made of the surface's heights: with no slopes to read (an unbound
// texture reads as zero) the bump is gone, and close by it changes more
// pixels by more than four levels than a hundredth of the frame. Views from
// play height, where the detail shows, and closer.
TEST_F(LandShading, TheNearGroundsBumpShowsFromTheSurfacesSlopes) {
    ASSERT_NE(land, nullptr);
    const struct {
        View view;
        bool bumpBeyondTolerance;
    } near[] = {
        {{"bump_play_height", {2600.0f, 1150.0f, 2048.0f}, {2200.0f, 850.0f, 2048.0f}}, false},
        {{"bump_close", {2600.0f, 1000.0f, 2048.0f}, {2500.0f, 900.0f, 2048.0f}}, true},
        {{"bump_bowl_rim", {1700.0f, 900.0f, 2048.0f}, {1400.0f, 500.0f, 2048.0f}}, false},
    };
    for (const auto& [view, bumpBeyondTolerance] : near) {
        SCOPED_TRACE(view.name);
        showWithDetailEverywhere(view);
        const Kit::Surface8u slopes = pictureWith(false);
        std::vector<std::pair<Graphics::Terrain::LandMesh*, Kit::gl::Texture3dRef>> kept;
        for (auto& [node, chunk] : land->chunks)
            if (auto* mesh = dynamic_cast<Graphics::Terrain::LandMesh*>(chunk->mesh.get()))
                kept.emplace_back(mesh, std::exchange(mesh->surfaceSlopes, nullptr));
        const Kit::Surface8u flat = pictureWith(false);
        for (auto& [mesh, slopesTexture] : kept)
            mesh->surfaceSlopes = slopesTexture;
        const Difference withoutBump = compare(slopes, flat);
        save(slopes, std::string(view.name) + "_slopes");
        save(withoutBump.picture, std::string(view.name) + "_without_bump");
        EXPECT_GT(withoutBump.meanLevels, 0.0) << "the bump shows";
        if (bumpBeyondTolerance) {
            EXPECT_GT(withoutBump.changedShare, 0.01) << "the bump shows beyond the tolerance";
        }
        std::cout << view.name << ": without the bump " << withoutBump.meanLevels << " levels, "
                  << 100.0 * withoutBump.changedShare << " % of pixels more than 4 levels off\n";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The ground reads its surface textures at the whole mipmap level nearest
// the one its footprint asks for: against pictures of the same views drawn
// when every read was filtered between levels at the level the rasteriser's
// derivatives gave (kept in the fixtures), within a level on average and at most a hundredth
// of the pixels more than four levels off. Where a whole level stands for
// two, the texture's grain is a little sharper or softer; the colours,
// the light and the bump are those of before. The far forests' canopy is
// left off, as its look is not the ground's. Views from play height and
// closer, the fine detail shown all over the map, and the whole map.
TEST_F(LandShading, TheGroundLooksAsWhenItsTexturesWereFilteredBetweenLevels) {
    ASSERT_NE(land, nullptr);
    const View shown[] = {
        {"ground_play_height", {2600.0f, 1150.0f, 2048.0f}, {2200.0f, 850.0f, 2048.0f}},
        {"ground_close", {2600.0f, 1000.0f, 2048.0f}, {2500.0f, 900.0f, 2048.0f}},
        {"ground_bowl_rim", {1700.0f, 900.0f, 2048.0f}, {1400.0f, 500.0f, 2048.0f}},
        {"ground_high", views[0].eye, views[0].centre},
    };
    land->mapCells = glm::ivec2(0);
    const std::filesystem::path fixtures = std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "land_ground";
    for (const View& view : shown) {
        SCOPED_TRACE(view.name);
        showWithDetailEverywhere(view);
        const Kit::Surface8u drawn = pictureWith(false);
        save(drawn, view.name);
        const auto before = fixtures / (std::string(view.name) + ".png");
        if (!std::filesystem::exists(before)) {
            ADD_FAILURE() << "no picture " << before;
            continue;
        }
        const Difference difference = compare(Kit::loadImage8u(before), drawn);
        save(difference.picture, std::string(view.name) + "_against_filtered");
        EXPECT_LE(difference.meanLevels, 1.0);
        EXPECT_LE(difference.changedShare, 0.01);
        std::cout << view.name << ": mean " << difference.meanLevels << " levels, "
                  << 100.0 * difference.changedShare << " % of pixels more than 4 levels off\n";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The brush's ring shows on the distant ground shaded once a pixel from
// its points.
TEST_F(LandShading, TheBrushRingShowsOnTheDistantGround) {
    ASSERT_NE(land, nullptr);
    camera.place(views[0].eye, views[0].centre);
    settle();
    const glm::vec3 bowl = worldPoint(bowlCentre(cells), pondLevel);
    const Kit::Surface8u plain = pictureWith(false);
    display->terrainOverlay.setOverlayMode(1);
    display->terrainOverlay.setMouse({bowl.x, bowl.z}, 600.0f);
    const Kit::Surface8u ringed = pictureWith(false);
    EXPECT_GT(land->chunksShadedFromPoints(), 0u);
    display->terrainOverlay.setOverlayMode(0);
    display->terrainOverlay.setMouse({-99999.0f, -99999.0f}, 0.0f);
    save(ringed, "brush");
    EXPECT_GT(compare(plain, ringed).changedShare, 0.001) << "the ring is in view";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// With four samples a pixel the ground's points would give every sample of
// a pixel one point: the land draws its chunks directly.
TEST_F(LandShading, AMultisampledFrameDrawsTheChunksDirectly) {
    ASSERT_NE(land, nullptr);
    Util::Config::instance().setBool("antialiasing", true);
    camera.place(views[1].eye, views[1].centre);
    settle();
    ASSERT_GT(display->mainFramebuffer->getSamples(), 0);
    const Kit::Surface8u drawn = pictureWith(false);
    EXPECT_EQ(land->chunksShadedFromPoints(), 0u);
    land->visible = false;
    const Kit::Surface8u bare = pictureWith(false);
    land->visible = true;
    EXPECT_GT(compare(drawn, bare).changedShare, 0.25) << "the land is in view";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
