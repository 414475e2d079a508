// Forests as a new player on this machine first meets them: the island map a
// quick start makes, grown until its biomes have planted their trees, played
// in the real play mode at the settings a first start chooses for the
// renderer, the world running: looked about from the height play begins at
// (drag, wheel, keys), then drawn back with the mouse wheel until the whole
// map is in the window. Screenshots:
// build/screenshots/forests_in_play_*.png. Needs an X display (xvfb-run).
#include "DefaultHarness.h"
#include "TreeCover.h"
#include "Display/FirstStartDefaults.h"
#include "Display/HeightCache.h"
#include "Display/Layers/LandLayer.h"
#include "Display/Layers/Layer.h"
#include "Display/Manager.h"
#include "Games/Components/Camera/Component.h"
#include "Games/Default.h"
#include "Graphics/Terrain/Biomes/TreeCanopy.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/World.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>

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
                    const auto trees = display.findLayer("trees");
                    RUNNER_CHECK(trees != nullptr);
                    if (!trees)
                        return;

                    // The player looks about at once, the world running: after
                    // each move the cards near the eye stand within the stated
                    // frames, whatever the far canopy still has to fill.
                    TreeCover::CanopyFill fill(display);
                    const TreeCover::Player player{runner.getWindow().get(),
                                                   fill.watching([&](int count) { runner.frames(count); }),
                                                   [&] { return capture(*runner.getWindow()); },
                                                   [&](const std::string& name) {
                                                       runner.screenshot("forests_in_play_moving_" + name);
                                                   },
                                                   [&] { return camera.getCamera()->getEyePosition(); }};
                    const auto land = std::dynamic_pointer_cast<Display::Layers::LandLayer>(display.findLayer("land"));
                    RUNNER_CHECK(land != nullptr);
                    if (!land)
                        return;
                    constexpr double looked = 0.02;
                    for (const auto& seen : TreeCover::lookAbout(player, display, *trees, looked)) {
                        const glm::vec3 eye = camera.getCamera()->getEyePosition();
                        std::fprintf(stderr,
                                     "%s: eye %.0f over the land, %zu tree chunks; cards near the eye stood after %d "
                                     "frames; trees cover %.1f%% after %d more, read as trees in %.1f%% (spread %.1f "
                                     "against the ground's %.1f); canopy %s\n",
                                     seen.move, eye.y - heights.height({eye.x, eye.z}, 0), trees->drawList.size(),
                                     seen.frames, 100.0 * seen.cover, seen.shownAfter,
                                     100.0 * seen.reading.readsAsTrees, seen.reading.treeSpread,
                                     seen.reading.groundSpread,
                                     land->treeCanopy() && land->treeCanopy()->filled() ? "filled" : "filling");
                        RUNNER_CHECK(seen.stood);
                        RUNNER_CHECK(seen.cover > looked);
                        // Where the trees fill a tenth of the window or more.
                        RUNNER_CHECK(seen.readsAsTrees(0.1));
                    }
                    // Beyond the cards, the canopy holds the woods in view
                    // within the stated frames of the opening.
                    RUNNER_CHECK(fill.coversTheViewInTime(player));

                    // Drawn back with the wheel until the whole map is in the
                    // window: beyond the cards' reach the woods show as their
                    // canopy on the land, which fills while the player turns the
                    // view about. The test never pauses the world (the game
                    // holds it only while the view is close over the land).
                    drawBackWithTheWheel(runner, *camera.getCamera(), 0.7f * side);
                    const glm::vec3 far = camera.getCamera()->getEyePosition();
                    std::fprintf(stderr, "drawn back: eye %.0f over the land\n",
                                 far.y - heights.height({far.x, far.z}, 0));
                    RUNNER_CHECK(far.y - heights.height({far.x, far.z}, 0) >= 0.7f * side);
                    // The player turns the view about until the far forests
                    // show; the frames are a guard against a hang only. The
                    // canopy fills behind the world's own work, which runs
                    // while the view is drawn back.
                    double canopy = 0.0;
                    int turned = 0;
                    for (; turned < 4000 && canopy <= 0.1; turned += 100) {
                        player.hold(turned % 400 < 200 ? 'e' : 'q', 100);
                        canopy = TreeCover::coverNow(player, display, "whole_map").changed;
                    }
                    std::fprintf(stderr, "the far forests cover %.1f%% of the window after %d frames of turning; canopy %s\n",
                                 100.0 * canopy, turned,
                                 land->treeCanopy() && land->treeCanopy()->filled() ? "filled" : "filling");
                    RUNNER_CHECK(canopy > 0.1);
                }),
                ::testing::ExitedWithCode(0), "");
}
