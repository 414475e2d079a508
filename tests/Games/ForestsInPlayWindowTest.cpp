// Forests as a new player on this machine first meets them: the island map a
// quick start makes, grown until its biomes have planted their trees, played
// in the real play mode at the settings a first start chooses for the
// renderer, and seen from the height play begins at. Screenshots:
// build/screenshots/forests_in_play_*.png. Needs an X display (xvfb-run).
#include "DefaultHarness.h"
#include "Display/FirstStartDefaults.h"
#include "Display/HeightCache.h"
#include "Display/Layers/Layer.h"
#include "Display/Manager.h"
#include "Display/Objects/Manager.h"
#include "Games/Components/Camera/Component.h"
#include "Games/Default.h"
#include "Platform/Kit/Camera.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Simulation/Objects/Type.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/World.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

using namespace RunnerHarness;
using namespace DefaultTest;

namespace {

class ForestsInPlay : public RunnerTest {};

// The eye's height over the land where play happens, in world units.
constexpr float playHeight = 200.0f;

// A biome pass every 24 steps: enough of them for the forests to stand.
constexpr int grownSteps = 300;

// The map a quick start into play makes when there is no save to show, or
// one of the same kind `cells` a side.
std::shared_ptr<Simulation::Worlds::World> grownIslands(int cells = Games::Default::fallbackWorldCells) {
    namespace Worlds = Simulation::Worlds;
    Worlds::Config::Root config;
    config.setup.name = "generated";
    const int side = cells * config.setup.resolution;
    config.setup.dimensions = {side, side};
    auto world = std::make_shared<Worlds::World>(Util::Config::instance());
    Worlds::Generators::Factory::create("islands")->createWorld(*world, config);
    for (int update = 0; update < 20 * grownSteps && world->stepCount < grownSteps; ++update)
        world->update();
    return world;
}

// How many pixels of two pictures of the same size differ clearly.
int changedPixels(const Kit::Surface8u& a, const Kit::Surface8u& b) {
    int changed = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const std::uint8_t* p = a.getData(x, y);
            const std::uint8_t* q = b.getData(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24)
                ++changed;
        }
    return changed;
}

// Frames until three pictures in a row are the same, at most `limit`.
int settle(DefaultHarness& runner, int limit) {
    std::vector<std::uint8_t> previous;
    int same = 0, frame = 0;
    for (; frame < limit && same < 3; ++frame) {
        runner.frames(1);
        const auto picture = capture(*runner.getWindow());
        const std::uint8_t* bytes = picture.getData();
        std::vector<std::uint8_t> now(bytes, bytes + picture.getRowBytes() * std::size_t(picture.getHeight()));
        same = now == previous ? same + 1 : 0;
        previous = std::move(now);
    }
    return frame;
}

// True when the map's four corners (at `height`) stand inside the camera's view.
bool wholeMapInView(const Kit::Camera& camera, glm::vec3 cameraOffset, float side, float height) {
    const glm::mat4 toClip = camera.getProjectionMatrix() * camera.getViewMatrix();
    for (const glm::vec2 corner : {glm::vec2(0.0f), glm::vec2(side, 0.0f), glm::vec2(0.0f, side), glm::vec2(side)}) {
        const glm::vec4 clip = toClip * glm::vec4(glm::vec3(corner.x, height, corner.y) - cameraOffset, 1.0f);
        if (clip.w <= 0.0f || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w)
            return false;
    }
    return true;
}

std::int64_t treeModelInstances(const Display::Objects::Manager& objects) {
    std::int64_t count = 0;
    for (const auto& [type, details] : objects.getTypeDetails())
        if (type.type == std::int32_t(Simulation::Objects::TREE))
            for (const auto& level : details.levels)
                count += level.batch ? level.batch->instanceCount() : 0;
    return count;
}

} // namespace

TEST_F(ForestsInPlay, AGrownIslandShowsItsForestsFromPlayHeightAtTheFirstStartSettings) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    auto& config = Util::Config::instance();
                    config.setBool("tutorial_visible", false);
                    auto data = std::make_shared<GameData>();
                    const auto world = grownIslands();
                    const float side = float(Games::Default::fallbackWorldCells * world->config.setup.resolution);
                    data->world = world;
                    runner.request(Games::Controller::requestSwitch, {data, "default", Util::Time()});
                    runner.frames(2);
                    // The settings a first start chose for this renderer.
                    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                    const Display::GraphicsDefaults chosen = Display::graphicsDefaultsFor(renderer ? renderer : "");
                    std::fprintf(stderr, "renderer %s: render distance %.2f, trees' billboards to %.0f\n", renderer,
                                 config.performanceSettings.singleConfig,
                                 config.performanceSettings.biomeTreeBillboardBoundary.start);
                    RUNNER_CHECK(config.performanceSettings.singleConfig == chosen.renderDistance);

                    auto& display = *runner.play().getDisplay();
                    // From the overview the mode starts at down to the height a
                    // player builds and looks about at, over the middle of the map.
                    auto& camera = runner.component<Games::Components::Camera::Component>();
                    auto& heights = runner.play().getRegistry().get<Display::HeightCache>();
                    const glm::vec2 middle{side / 2.0f, side / 2.0f};
                    const glm::vec3 centre{middle.x, heights.height(middle, 0), middle.y};
                    camera.getCamera()->lookAt(0, false, centre, playHeight * std::sqrt(2.0f));
                    for (int frame = 0; frame < 120 && !(frame >= 10 && display.objects && display.objects->isReady());
                         ++frame)
                        runner.frames(1);
                    runner.frames(4);
                    const glm::vec3 eye = camera.getCamera()->getEyePosition();
                    std::fprintf(stderr, "eye at %.0f %.0f %.0f, %.0f over the land; fine land to %.0f\n", eye.x, eye.y, eye.z, eye.y - heights.height({eye.x, eye.z}, 0),
                                 display.levelOfDetailDistance(2));
                    std::map<int, int> sizes;
                    for (const auto& node : display.getVisibleChunks())
                        ++sizes[node.size.x];
                    for (const auto& [size, count] : sizes)
                        std::fprintf(stderr, "  %d chunks of %d\n", count, size);
                    const auto trees = display.findLayer("trees");
                    RUNNER_CHECK(trees != nullptr);
                    if (!trees)
                        return;
                    std::fprintf(stderr, "tree billboard chunks drawn: %zu; tree model instances: %lld\n",
                                 trees->drawList.size(), (long long)treeModelInstances(*display.objects));
                    runner.screenshot("forests_in_play_with.png");
                    const auto with = capture(*runner.getWindow());

                    display.setLayerVisible("trees", false);
                    display.objects->setKindVisible(std::int32_t(Simulation::Objects::TREE), false);
                    runner.frames(3);
                    runner.screenshot("forests_in_play_without.png");
                    const auto without = capture(*runner.getWindow());
                    const int changed = changedPixels(with, without);
                    std::fprintf(stderr, "the trees cover %d pixels of %d\n", changed,
                                 with.getWidth() * with.getHeight());
                    RUNNER_CHECK(changed > with.getWidth() * with.getHeight() / 50);
                }),
                ::testing::ExitedWithCode(0), "");
}

// The player draws the camera back from play height over the middle of a
// grown island of 512 cells a side, with the mouse wheel at the window's
// middle, until the whole island shows: at the first-start settings its
// forests still stand over the land, out to the far shore. The trees (their
// billboards and models) must change a fifth of the land's pixels or more,
// the land's pixels being those that change when the land is hidden too.
// Screenshots: forests_island_{with,without_trees,without_land}.png.
TEST_F(ForestsInPlay, DrawnBackOverAWholeIslandItsForestsStillStand) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    auto& config = Util::Config::instance();
                    config.setBool("tutorial_visible", false);
                    auto data = std::make_shared<GameData>();
                    constexpr int cells = 512;
                    const auto world = grownIslands(cells);
                    const float side = float(cells * world->config.setup.resolution);
                    data->world = world;
                    runner.request(Games::Controller::requestSwitch, {data, "default", Util::Time()});
                    runner.frames(2);
                    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
                    const Display::GraphicsDefaults chosen = Display::graphicsDefaultsFor(renderer ? renderer : "");
                    RUNNER_CHECK(config.performanceSettings.singleConfig == chosen.renderDistance);
                    RUNNER_CHECK(config.performanceSettings.biomeTreeBillboardBoundary.start >=
                                 chosen.treeBillboardReach);

                    auto& display = *runner.play().getDisplay();
                    auto& camera = runner.component<Games::Components::Camera::Component>();
                    auto& heights = runner.play().getRegistry().get<Display::HeightCache>();
                    const glm::vec2 middle{side / 2.0f, side / 2.0f};
                    const float ground = heights.height(middle, 0);
                    camera.getCamera()->lookAt(0, false, {middle.x, ground, middle.y}, playHeight * std::sqrt(2.0f));
                    runner.frames(4);
                    Kit::Window* window = runner.getWindow().get();
                    const glm::ivec2 centre = window->getSize() / 2;
                    const auto inView = [&] {
                        return wholeMapInView(camera.getCamera()->getCinderCamera(),
                                              glm::vec3(camera.getCamera()->getCameraOffset()), side, ground);
                    };
                    int notches = 0;
                    for (; notches < 400 && !inView(); ++notches) {
                        Kit::MouseEvent wheel(window, 0, centre, 0, -1.0f, 0);
                        window->getSignalMouseMove().emitEvent(wheel);
                        window->getSignalMouseWheel().emitEvent(wheel);
                        runner.frames(1);
                    }
                    // The last notches' zoom is spent over the next frames.
                    runner.frames(10);
                    const glm::vec3 eye = camera.getCamera()->getEyePosition();
                    std::fprintf(stderr, "%d notches: the eye at %.0f %.0f %.0f, %.0f over the land\n", notches, eye.x,
                                 eye.y, eye.z, eye.y - heights.height({eye.x, eye.z}, 0));
                    RUNNER_CHECK(inView());
                    // Held still while the far chunks come in and are pictured.
                    world->setPaused(true);
                    const auto trees = display.findLayer("trees");
                    const auto land = display.findLayer("land");
                    RUNNER_CHECK(trees && land);
                    if (!trees || !land)
                        return;
                    for (int frame = 0; frame < 600 && !(trees->allChunksReady() && land->allChunksReady()); ++frame)
                        runner.frames(1);
                    std::fprintf(stderr, "settled in %d frames; %zu tree billboard chunks drawn\n", settle(runner, 300),
                                 trees->drawList.size());
                    runner.screenshot("forests_island_with.png");
                    const auto with = capture(*window);
                    display.setLayerVisible("trees", false);
                    if (display.objects)
                        display.objects->setKindVisible(std::int32_t(Simulation::Objects::TREE), false);
                    settle(runner, 100);
                    runner.screenshot("forests_island_without_trees.png");
                    const auto withoutTrees = capture(*window);
                    display.setLayerVisible("land", false);
                    settle(runner, 100);
                    runner.screenshot("forests_island_without_land.png");
                    const auto withoutLand = capture(*window);
                    const int treePixels = changedPixels(with, withoutTrees);
                    const int landPixels = changedPixels(withoutTrees, withoutLand);
                    std::fprintf(stderr, "the trees change %d pixels, the land %d of %d\n", treePixels, landPixels,
                                 with.getWidth() * with.getHeight());
                    RUNNER_CHECK(landPixels > with.getWidth() * with.getHeight() / 10);
                    RUNNER_CHECK(treePixels * 5 > landPixels);
                }),
                ::testing::ExitedWithCode(0), "");
}
