// Forests as a new player on this machine first meets them: the island map a
// quick start makes, grown until its biomes have planted their trees, played
// in the real play mode at the settings a first start chooses for the
// renderer, seen from the height play begins at and then drawn back with the
// mouse wheel until the whole map is in the window. Screenshots:
// build/screenshots/forests_in_play_*.png. Needs an X display (xvfb-run).
#include "DefaultHarness.h"
#include "Display/FirstStartDefaults.h"
#include "Display/HeightCache.h"
#include "Display/Layers/LandLayer.h"
#include "Display/Layers/Layer.h"
#include "Display/Manager.h"
#include "Display/Objects/Manager.h"
#include "Games/Components/Camera/Component.h"
#include "Games/Default.h"
#include "Graphics/Terrain/Biomes/TreeCanopy.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Simulation/Objects/Type.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/World.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <map>

using namespace RunnerHarness;
using namespace DefaultTest;

namespace {

class ForestsInPlay : public RunnerTest {};

// The eye's height over the land where play happens, in world units.
constexpr float playHeight = 200.0f;

// A biome pass every 24 steps: enough of them for the forests to stand.
constexpr int grownSteps = 300;

// The map a quick start into play makes when there is no save to show.
std::shared_ptr<Simulation::Worlds::World> grownIslands() {
    namespace Worlds = Simulation::Worlds;
    Worlds::Config::Root config;
    config.setup.name = "generated";
    const int side = Games::Default::fallbackWorldCells * config.setup.resolution;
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

std::int64_t treeModelInstances(const Display::Objects::Manager& objects) {
    std::int64_t count = 0;
    for (const auto& [type, details] : objects.getTypeDetails())
        if (type.type == std::int32_t(Simulation::Objects::TREE))
            for (const auto& level : details.levels)
                count += level.batch ? level.batch->instanceCount() : 0;
    return count;
}

} // namespace

namespace {

// Notches of the wheel at the window's middle, a few frames each, until the
// eye stands `height` over the land (or the camera goes no higher).
void drawBackWithTheWheel(DefaultHarness& runner, Controls::Camera& camera, float height) {
    auto& heights = runner.play().getRegistry().get<Display::HeightCache>();
    Kit::Window* window = runner.getWindow().get();
    const glm::ivec2 middle = window->getSize() / 2;
    float last = -1.0f;
    for (int notch = 0; notch < 120; ++notch) {
        const glm::vec3 eye = camera.getEyePosition();
        const float over = eye.y - heights.height({eye.x, eye.z}, 0);
        if (over >= height || over <= last)
            break;
        last = over;
        Kit::MouseEvent wheel(window, Kit::MouseEvent::NONE, middle, 0, -1, 0);
        window->getSignalMouseMove().emitEvent(wheel);
        window->getSignalMouseWheel().emitEvent(wheel);
        runner.frames(4);
    }
}

} // namespace

TEST_F(ForestsInPlay, AGrownIslandShowsItsForestsFromPlayHeightAndDrawnBackToTheWholeMap) {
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

                    // Drawn back until the whole map is in the window, the
                    // world paused: beyond the cards' reach the woods show as
                    // their canopy on the land, once it has filled.
                    display.setLayerVisible("trees", true);
                    display.objects->setKindVisible(std::int32_t(Simulation::Objects::TREE), true);
                    runner.play().getWorld()->setPaused(true);
                    drawBackWithTheWheel(runner, *camera.getCamera(), 0.7f * side);
                    const glm::vec3 far = camera.getCamera()->getEyePosition();
                    std::fprintf(stderr, "drawn back: eye %.0f over the land\n",
                                 far.y - heights.height({far.x, far.z}, 0));
                    RUNNER_CHECK(far.y - heights.height({far.x, far.z}, 0) >= 0.7f * side);
                    const auto land = std::dynamic_pointer_cast<Display::Layers::LandLayer>(display.findLayer("land"));
                    RUNNER_CHECK(land != nullptr);
                    if (!land)
                        return;
                    for (int frame = 0; frame < 4000 && !(land->treeCanopy() && land->treeCanopy()->filled()); ++frame)
                        runner.frames(1);
                    RUNNER_CHECK(land->treeCanopy() && land->treeCanopy()->filled());
                    runner.frames(3);
                    runner.screenshot("forests_in_play_whole_map_with.png");
                    const auto wholeWith = capture(*runner.getWindow());
                    display.setLayerVisible("trees", false);
                    runner.frames(3);
                    runner.screenshot("forests_in_play_whole_map_without.png");
                    const int canopy = changedPixels(wholeWith, capture(*runner.getWindow()));
                    std::fprintf(stderr, "the far forests cover %d pixels of %d\n", canopy,
                                 wholeWith.getWidth() * wholeWith.getHeight());
                    RUNNER_CHECK(canopy > wholeWith.getWidth() * wholeWith.getHeight() / 10);
                }),
                ::testing::ExitedWithCode(0), "");
}
