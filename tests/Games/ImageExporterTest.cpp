// The zoomable image export over a small world on a headless context: two
// views rendered a tile each, the coarse tile halved from them, the sky where
// no view reached, progress through both phases, and the performance and
// water settings put back at the end.
#include "LoadSupport.h"

#include "Display/Objects/DynamicChunk.h"
#include "Display/Objects/Manager.h"
#include "Display/Objects/ObjectsSupport.h"
#include "Display/SceneWorld.h"
#include "Display/Manager.h"
#include "Simulation/Biomes/Manager.h"
#include "Games/Components/Serialisation/Image/Exporter.h"
#include "Platform/Kit/ImageIo.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Support/GLTest.h"

#include <glm/geometric.hpp>
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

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
        // The export is made beside its folder, which appears only when whole.
        EXPECT_FALSE(fs::exists(options.exportPath()));
        progress = run(exporter);
        ASSERT_TRUE(exporter.finished);
        EXPECT_FALSE(exporter.replacedEarlier);
    }
    EXPECT_TRUE(fs::exists(options.exportPath() / "viewer.html"));
    EXPECT_TRUE(fs::exists(options.exportPath() / "openseadragon" / "openseadragon.min.js"));
    // The picture's own files and nothing of the other exports' assets.
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(options.exportPath()))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"openseadragon", "tiles", "viewer.html"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(options.folder), fs::directory_iterator()), 1);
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

TEST_F(ImageExporter, ALargeRenderIsDrawnAPieceAFrameSoTheGameAnswersWhileItRenders) {
    Exporter::largestRenderSize = 2 * Pyramid::tileSide;
    std::vector<float> progress;
    {
        Exporter exporter(*world, *heights, options, *user.config);
        ASSERT_EQ(exporter.getRenderSize(), glm::ivec2(2 * Pyramid::tileSide));
        exporter.setup();
        progress = run(exporter);
        ASSERT_TRUE(exporter.finished);
    }
    // A view: placed, drawn in four pieces of a tile's side, then its five
    // tiles cut at most four a frame; seven frames at the least, where one
    // frame used to draw and cut it whole.
    const auto firstView = std::find(progress.begin(), progress.end(), 0.375f);
    ASSERT_NE(firstView, progress.end());
    EXPECT_GE(std::distance(progress.begin(), firstView) + 1, 7);
    const fs::path tiles = options.exportPath() / "tiles" / "TileGroup0";
    for (const char* tile : {"1-0-0.jpg", "1-1-0.jpg", "2-0-0.jpg", "2-1-1.jpg", "2-3-1.jpg"})
        EXPECT_TRUE(fs::exists(tiles / tile)) << tile;
}

TEST_F(ImageExporter, AnExportThatEndsEarlyLeavesNothingAndTheEarlierExportAsItWas) {
    fs::create_directories(options.exportPath() / "tiles");
    std::ofstream(options.exportPath() / "viewer.html") << "the earlier page";
    {
        Exporter exporter(*world, *heights, options, *user.config);
        exporter.setup();
        run(exporter, 3);
        EXPECT_FALSE(exporter.finished);
    }
    std::ifstream page(options.exportPath() / "viewer.html");
    std::string text;
    std::getline(page, text);
    EXPECT_EQ(text, "the earlier page");
    EXPECT_EQ(std::distance(fs::directory_iterator(options.folder), fs::directory_iterator()), 1);

    // Run to its end, it replaces the earlier export whole.
    {
        Exporter exporter(*world, *heights, options, *user.config);
        exporter.setup();
        run(exporter);
        ASSERT_TRUE(exporter.finished);
        EXPECT_TRUE(exporter.replacedEarlier);
    }
    EXPECT_TRUE(fs::exists(options.exportPath() / "tiles" / "TileGroup0" / "0-0-0.jpg"));
    EXPECT_EQ(std::distance(fs::directory_iterator(options.folder), fs::directory_iterator()), 1);
}

// Seen from above, tree and shrub models would stand in the picture as
// cards: the export's display draws neither kind, whatever chunks of them
// arrive while it runs, and keeps the other objects.
TEST_F(ImageExporter, TreesAndShrubsAreLeftOutOfTheRenderWhileOtherObjectsStay) {
    using namespace Simulation::Objects;
    // Kept out of view: the chunks stay whichever view is being drawn.
    for (const Type kind : {TREE, SHRUB, DEER})
        ObjectsSupport::registerType(kind, 1);
    Exporter exporter(*world, *heights, options, *user.config);
    exporter.setup();
    Display::Objects::Manager& objects = *exporter.getDisplay().objects;
    const std::int32_t plant = Simulation::Biomes::Manager::instance().plants.at(1).index;
    ObjectsSupport::GroupMaker maker;
    const struct {
        Type kind;
        std::int32_t subType;
        bool drawn;
    } cases[] = {{TREE, plant, false}, {SHRUB, plant, false}, {DEER, 0, true}};
    for (const auto& c : cases)
        objects.addComponentGroups(maker.list(maker.make(c.kind, {0, 0}, {{{5, 0, 5}, c.subType}})));
    run(exporter, 3);
    for (const auto& c : cases) {
        const Display::Objects::ObjectType type{c.kind, c.subType};
        const auto byType = objects.getChunks().find(type);
        ASSERT_NE(byType, objects.getChunks().end()) << "kind " << c.kind;
        ASSERT_FALSE(byType->second.empty()) << "kind " << c.kind;
        EXPECT_EQ(objects.isTypeVisible(type), c.drawn) << "kind " << c.kind;
        for (const auto& [origin, chunk] : byType->second)
            EXPECT_EQ(chunk->isVisible(), c.drawn) << "kind " << c.kind;
    }
}

// Buildings, roads and animals that reached the export's display wait to be
// built as chunks; a view placed before they are would miss them in its
// tiles. However many wait, the first placing frame builds them all.
TEST_F(ImageExporter, ObjectsWaitingToBeBuiltAreBuiltBeforeAViewIsDrawn) {
    using namespace Simulation::Objects;
    ObjectsSupport::registerType(DEER, 1);
    Exporter exporter(*world, *heights, options, *user.config);
    exporter.setup();
    Display::Objects::Manager& objects = *exporter.getDisplay().objects;
    ObjectsSupport::GroupMaker maker;
    std::vector<ObjectsSupport::Member> members;
    for (int i = 0; i < 16; ++i)
        members.push_back({{float(8 * i), 0.0f, float(120 - 7 * i)}});
    // Far more than the display builds in a frame of play.
    for (int i = 0; i < 4000; ++i)
        objects.addComponentGroups(
            maker.list(maker.make(DEER, {128 * (i % 64), 128 * (i / 64)}, members)));
    ASSERT_TRUE(objects.hasPendingChunkWork());
    run(exporter, 1);
    EXPECT_FALSE(objects.hasPendingChunkWork()) << objects.queuedJobs() << " chunks still to build";
}

// A world with a settlement and its animals: the export's tiles show them.
// The same world is exported twice, once with buildings and animals hidden
// from the export's display; the tiles differ wherever an object stands.
TEST_F(ImageExporter, BuildingsAndAnimalsOfTheWorldStandInItsTiles) {
    using namespace Simulation::Objects;
    for (const Type kind : {BUILDING, DEER})
        ObjectsSupport::registerType(kind, 1);
    const auto place = [](glm::ivec2 cell, std::int32_t subType, float scale) {
        return ObjectsSupport::Member{
            SceneSupport::worldPoint(cell, SceneSupport::land(cell, {64, 64})), subType, scale};
    };
    // On the ramp east of the pond, at the game's building scale.
    const std::vector<ObjectsSupport::Member> buildings = {
        place({40, 16}, 0, 150.0f), place({48, 40}, 1, 150.0f), place({36, 52}, 5, 150.0f)};
    std::vector<ObjectsSupport::Member> herd;
    for (int i = 0; i < 6; ++i)
        herd.push_back(place({52 + i, 24 + (i % 2) * 2}, 0, 20.0f));

    const auto exportTiles = [&](const char* name, bool objectsShown) {
        options.name = name;
        Exporter exporter(*world, *heights, options, *user.config);
        exporter.setup();
        Display::Objects::Manager& objects = *exporter.getDisplay().objects;
        ObjectsSupport::GroupMaker maker;
        objects.addComponentGroups(maker.list(maker.make(BUILDING, {0, 0}, buildings)));
        objects.addComponentGroups(maker.list(maker.make(DEER, {0, 0}, herd)));
        for (const Type kind : {BUILDING, DEER})
            objects.setKindVisible(kind, objectsShown);
        run(exporter);
        EXPECT_TRUE(exporter.finished) << name;
        return options.exportPath() / "tiles" / "TileGroup0";
    };
    const fs::path bare = exportTiles("bare", false);
    const fs::path settled = exportTiles("settled", true);

    // Far enough apart to be an object, not the picture's compression.
    const auto objectPixels = [](const Kit::Surface8u& a, const Kit::Surface8u& b) {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x) {
                const uint8_t *p = a.getData(x, y), *q = b.getData(x, y);
                int differs = 0;
                for (int c = 0; c < 3; ++c)
                    differs += std::abs(int(p[c]) - int(q[c]));
                count += differs > 60;
            }
        return count;
    };
    int finest = 0;
    for (const char* tile : {"1-0-0.jpg", "1-1-0.jpg", "0-0-0.jpg"}) {
        const Kit::Surface8u without = Kit::loadImage8u(bare / tile), with = Kit::loadImage8u(settled / tile);
        const int count = objectPixels(without, with);
        std::fprintf(stderr, "%s: %d object pixels\n", tile, count);
        if (std::string(tile) != "0-0-0.jpg")
            finest += count;
        else
            EXPECT_GT(count, 20) << "the coarse tile shows the objects too";
    }
    EXPECT_GT(finest, 100);
    fs::create_directories("screenshots");
    fs::copy_file(settled / "0-0-0.jpg", "screenshots/image_export_objects_coarse_tile.jpg",
                  fs::copy_options::overwrite_existing);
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

// The export folder over HTTP on 127.0.0.1, counting the requests it could
// not answer; stopped and joined on every path out.
class FolderServer {
public:
    explicit FolderServer(const fs::path& folder) {
        server.set_mount_point("/", folder.string());
        server.Get("/done", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            report = request.has_param("report") ? request.get_param_value("report") : "";
            done = true;
            changed.notify_all();
            response.set_content("ok", "text/plain");
        });
        server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
            if (response.status != 404)
                return;
            std::lock_guard lock(mutex);
            missing.push_back(request.path);
        });
        port = server.bind_to_any_port("127.0.0.1");
        // The socket listens from the bind on: the browser's first request
        // waits in its queue until the loop takes it.
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~FolderServer() {
        server.stop();
        thread.join();
    }

    // Waits for the page's report, or for `gone` to say the browser ended.
    std::optional<std::string> waitForReport(const std::function<bool()>& gone) {
        std::unique_lock lock(mutex);
        while (!done) {
            if (gone())
                return std::nullopt;
            changed.wait_for(lock, std::chrono::milliseconds(100));
        }
        return report;
    }
    std::vector<std::string> missingPaths() {
        std::lock_guard lock(mutex);
        return missing;
    }

    int port = -1;

private:
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::string report;
    std::vector<std::string> missing;
};

// A headless Chromium on a page, in a process group of its own that is
// killed and reaped on every path out.
class Browser {
public:
    Browser(const std::string& url, const fs::path& profile) {
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            const std::string userData = "--user-data-dir=" + profile.string();
            const char* argv[] = {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                                  "--no-first-run", "--disable-background-networking", "--disable-component-update",
                                  "--disable-sync", "--window-size=1100,900", userData.c_str(), url.c_str(), nullptr};
            execvp(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        if (pid > 0)
            setpgid(pid, pid);
    }
    ~Browser() {
        if (pid <= 0)
            return;
        if (!ended)
            kill(-pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    bool hasEnded() {
        if (pid <= 0 || ended)
            return true;
        int status = 0;
        ended = waitpid(pid, &status, WNOHANG) == pid;
        return ended;
    }

private:
    pid_t pid = -1;
    bool ended = false;
};

// Loads the viewer in a frame, then zooms from its home view to its closest
// zoom a doubling at a time, waiting at each step until every tile in view has
// loaded, and reports the levels the viewer counted and the tiles that failed.
constexpr const char* zoomPage = R"(<!DOCTYPE html>
<html><body>
<iframe id="viewer" src="viewer.html" width="1060" height="840"></iframe>
<script>
let failed = 0;
const report = (text) => fetch('/done?report=' + encodeURIComponent(text));
const settled = (viewer, then) => {
  const item = viewer.world.getItemAt(0);
  if (item && item.getFullyLoaded()) then(item); else setTimeout(() => settled(viewer, then), 20);
};
document.getElementById('viewer').onload = () => {
  const viewer = document.getElementById('viewer').contentWindow.viewer;
  viewer.addHandler('tile-load-failed', () => { failed += 1; });
  const step = (zoom) => settled(viewer, (item) => {
    const max = viewer.viewport.getMaxZoom();
    if (zoom >= max) {
      report('levels ' + (item.source.maxLevel + 1) + ' failed ' + failed);
      return;
    }
    const next = Math.min(zoom * 2, max);
    viewer.viewport.zoomTo(next, null, true);
    step(next);
  });
  const start = () => viewer.world.getItemCount() > 0 ? step(viewer.viewport.getHomeZoom()) : setTimeout(start, 20);
  start();
};
</script>
</body></html>
)";

bool haveChromium() { return std::system("command -v chromium > /dev/null 2>&1") == 0; }

TEST_F(ImageExporter, TheViewerAsksForNoTileThatWasNotWrittenFromHomeToItsClosestZoom) {
    if (!haveChromium())
        GTEST_SKIP() << "chromium is not installed (scripts/packages.txt lists it)";
    // Several views over the small world, three levels or more.
    options.tileScale = 256;
    int levels = 0;
    {
        Exporter exporter(*world, *heights, options, *user.config);
        exporter.setup();
        levels = exporter.getPyramid().levels + 1;
        ASSERT_GE(levels, 3);
        run(exporter, 4000);
        ASSERT_TRUE(exporter.finished);
    }
    std::ofstream(options.exportPath() / "zoom.html") << zoomPage;
    FolderServer server(options.exportPath());
    ASSERT_GT(server.port, 0);
    const TempFolder profile;
    Browser browser("http://127.0.0.1:" + std::to_string(server.port) + "/zoom.html", profile.path());
    const auto report = server.waitForReport([&] { return browser.hasEnded(); });
    ASSERT_TRUE(report.has_value()) << "the browser ended before the viewer reached its closest zoom";
    std::fprintf(stderr, "the viewer reports: %s\n", report->c_str());
    EXPECT_EQ(*report, "levels " + std::to_string(levels) + " failed 0");
    // The browser's own asking for a page icon is no request of the viewer's.
    auto missing = server.missingPaths();
    std::erase(missing, "/favicon.ico");
    EXPECT_EQ(missing, std::vector<std::string>{});
}

} // namespace
