// The zoomable image export over a small world on a headless context: two
// views rendered a tile each, the coarse tile halved from them, the sky where
// no view reached, progress through both phases, and the performance and
// water settings put back at the end.
#include "LoadSupport.h"

#include "Display/SceneWorld.h"
#include "Games/Components/Serialisation/Image/Exporter.h"
#include "Platform/Kit/ImageIo.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Support/GLTest.h"

#include <glm/geometric.hpp>

namespace {

using namespace Games::Components::Serialisation::Image;
using LoadSupport::UserFolder;
namespace fs = std::filesystem;

glm::vec3 meanColour(const Kit::Surface8u& picture, glm::ivec2 from, glm::ivec2 to) {
    glm::vec3 sum(0.0f);
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x) {
            const uint8_t* p = picture.getData(x, y);
            sum += glm::vec3(p[0], p[1], p[2]);
        }
    return sum / float((to.x - from.x) * (to.y - from.y));
}

class ImageExporter : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        Exporter::largestRenderSize = Pyramid::tileSide;
        world = SceneSupport::makeSceneWorld(*user.config, {64, 64});
        world->startThreads();
        heights = SceneSupport::makeSceneHeights(*world);
        options.folder = user.home / "pictures";
        options.name = "valley";
        options.tileScale = 1024;
    }
    void TearDown() override {
        Exporter::largestRenderSize = 8192;
        heights.reset();
        world.reset();
    }

    // Frames until the export is done, the world stepping as in the game.
    std::vector<float> run(Exporter& exporter, int frames = 400) {
        std::vector<float> progress;
        for (int frame = 0; frame < frames && !exporter.finished; ++frame) {
            world->update();
            exporter.update(Simulation::Data::TimeElapsed::fixedFrame());
            progress.push_back(exporter.progress);
        }
        return progress;
    }

    UserFolder user;
    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> heights;
    Options options;
};

TEST_F(ImageExporter, TwoViewsMakeTheFinestTilesAndTheCoarseTileIsHalvedFromThem) {
    auto& displaySettings = Simulation::Tools::DisplaySettings::instance();
    const float refraction = displaySettings.refractionAmount;
    const auto grassCentre = user.config->performanceSettings.grassBoundary.centre;
    options.renderGrass = true;
    std::vector<float> progress;
    {
        Exporter exporter(*world, *heights, options, *user.config);
        ASSERT_EQ(exporter.getRenderSize(), glm::ivec2(1024));
        exporter.setup();
        // One tile a view; the world's diagonal needs two views side by side.
        const Pyramid& pyramid = exporter.getPyramid();
        EXPECT_EQ(pyramid.levelSizes, (std::vector<glm::ivec2>{{1, 1}, {2, 1}}));
        EXPECT_EQ(displaySettings.refractionAmount.load(), 0.0f);
        EXPECT_EQ(user.config->performanceSettings.grassBoundary.centre, 99999.0f);
        EXPECT_TRUE(fs::exists(options.exportPath() / "viewer.html"));
        EXPECT_TRUE(fs::exists(options.exportPath() / "openseadragon" / "openseadragon.min.js"));
        progress = run(exporter);
        ASSERT_TRUE(exporter.finished);
    }
    EXPECT_EQ(displaySettings.refractionAmount.load(), refraction);
    EXPECT_EQ(user.config->performanceSettings.grassBoundary.centre, grassCentre);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::count(progress.begin(), progress.end(), 0.375f) > 0) << "one view of two";
    EXPECT_TRUE(std::count(progress.begin(), progress.end(), 0.75f) > 0) << "every view";

    const fs::path tiles = options.exportPath() / "tiles" / "TileGroup0";
    const Kit::Surface8u left = Kit::loadImage8u(tiles / "1-0-0.jpg");
    const Kit::Surface8u right = Kit::loadImage8u(tiles / "1-1-0.jpg");
    const Kit::Surface8u coarse = Kit::loadImage8u(tiles / "0-0-0.jpg");
    for (const auto* tile : {&left, &right, &coarse}) {
        EXPECT_EQ(tile->getWidth(), 1024);
        EXPECT_EQ(tile->getHeight(), 1024);
    }
    fs::create_directories("screenshots");
    fs::copy_file(tiles / "0-0-0.jpg", "screenshots/image_export_coarse_tile.jpg", fs::copy_options::overwrite_existing);
    Kit::writeImage("screenshots/image_export_coarse_tile.png", coarse);

    // The land lies where the two views meet, on a white background.
    const glm::vec3 white(255.0f), sky(136.0f, 231.0f, 247.0f);
    const glm::vec3 leftEdge = meanColour(left, {1000, 400}, {1024, 624});
    const glm::vec3 leftCorner = meanColour(left, {0, 0}, {32, 32});
    std::fprintf(stderr, "left tile: corner %.0f %.0f %.0f, inner edge %.0f %.0f %.0f\n", leftCorner.r, leftCorner.g,
                 leftCorner.b, leftEdge.r, leftEdge.g, leftEdge.b);
    EXPECT_LT(glm::distance(leftCorner, white), 12.0f);
    EXPECT_GT(glm::distance(leftEdge, white), 40.0f);
    // The coarse tile: its top half the two views halved, its bottom half sky.
    const glm::vec3 topLeft = meanColour(coarse, {0, 0}, {512, 512});
    const glm::vec3 halvedLeft = meanColour(left, {0, 0}, {1024, 1024});
    EXPECT_LT(glm::distance(topLeft, halvedLeft), 6.0f);
    EXPECT_LT(glm::distance(meanColour(coarse, {0, 600}, {1024, 1024}), sky), 6.0f);
}

TEST_F(ImageExporter, ANameThatWouldLeaveTheFolderIsRefusedBeforeAnythingIsWritten) {
    for (const char* name : {"..", "../outside", ""}) {
        options.name = name;
        Exporter exporter(*world, *heights, options, *user.config);
        EXPECT_THROW(exporter.setup(), Exception) << "'" << name << "'";
    }
    EXPECT_FALSE(fs::exists(user.home / "tiles"));
    EXPECT_FALSE(fs::exists(user.home / "outside"));
}

} // namespace
