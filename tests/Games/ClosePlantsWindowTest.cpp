// Plants as a player meets them: a world made by the game's own generator
// and stepped until its biomes have grown, played in the real play mode at
// the fastest speed, and the view wheeled down to the ground by real mouse
// events. Close to, the view must keep the plants' detail, not one dark
// block of colour. Screenshots: build/screenshots/plants_close_*.png. Needs an
// X display (xvfb-run).
#include "DefaultHarness.h"
#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Games/Components/Camera/Component.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Simulation/Worlds/World.h"

#include <map>
#include <vector>
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Support/WaitUntil.h"

using namespace RunnerHarness;
using namespace DefaultTest;

namespace {

class ClosePlants : public RunnerTest {};

// Steps enough for the biomes to have grown their plants (a biome pass every
// 24 steps).
constexpr int grownSteps = 300;

std::shared_ptr<Simulation::Worlds::World> grownWorld() {
    auto world = std::make_shared<Simulation::Worlds::World>(Util::Config::instance());
    Simulation::Worlds::Config::Root config;
    // A new "Tiny" map of the sandbox page: 128 cells of 16 units a side.
    config.setup = Simulation::Worlds::Config::Setup("slope", {128 * 16, 128 * 16});
    config.setup.seed = 1;
    Simulation::Worlds::Generators::Factory::create("slope")->createWorld(*world, config);
    // The world's own update, one step a call, before play begins: growing
    // it through the play frames would tie the test's length to the frame
    // rate, where the world gets only a share of each frame.
    for (int update = 0; update < 20 * grownSteps && world->stepCount < grownSteps; ++update)
        world->update();
    return world;
}

// Frames until the view holds still: the wheel's zoom spent and the close
// detail in place, three frames in a row drawing the same picture. At most
// `limit` frames (a view that keeps moving, water's waves say); how many ran.
int settle(DefaultHarness& runner, Kit::Window& window, int limit) {
    std::vector<std::uint8_t> previous;
    int same = 0, frame = 0;
    for (; frame < limit && same < 3; ++frame) {
        runner.frames(1);
        const auto picture = capture(window);
        const std::uint8_t* bytes = picture.getData();
        std::vector<std::uint8_t> now(bytes, bytes + picture.getRowBytes() * std::size_t(picture.getHeight()));
        same = now == previous ? same + 1 : 0;
        previous = std::move(now);
    }
    return frame;
}

} // namespace

TEST_F(ClosePlants, WheeledDownToTheGroundThePlantsKeepTheirDetail) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    Util::Config::instance().setBool("tutorial_visible", false);
                    auto data = std::make_shared<GameData>();
                    data->world = grownWorld();
                    runner.request(Games::Controller::requestSwitch, {data, "default", Util::Time()});
                    runner.frames(20);
                    Kit::Window* window = runner.getWindow().get();
                    const glm::ivec2 land{playWindow.x / 2, playWindow.y * 3 / 5};
                    // Back far enough for the world to run, then the fastest
                    // speed until the biomes have grown their plants.
                    auto& hud = *runner.component<GameUI::Component>().getView();
                    auto* toolbar = hud.getData().getToolbar();
                    for (int notch = 0; toolbar->isPauseForced() && notch < 60; ++notch) {
                        Kit::MouseEvent wheel(window, 0, land, 0, -1.0f, 0);
                        window->getSignalMouseMove().emitEvent(wheel);
                        window->getSignalMouseWheel().emitEvent(wheel);
                        runner.frames(1);
                    }
                    RUNNER_CHECK(!toolbar->isPauseForced());
                    auto* speeds = hud.FindName<Xaml::ItemsControl>("SpeedListBox");
                    runner.click(runner.centreOf(
                        speeds ? dynamic_cast<Xaml::FrameworkElement*>(speeds->ContainerFromIndex(3)) : nullptr));
                    // The world runs on in play, through a biome pass.
                    const auto& world = *runner.play().getWorld();
                    RUNNER_CHECK(world.stepCount >= grownSteps);
                    const std::int32_t before = world.stepCount;
                    framesUntil([&] { return world.stepCount >= before + 24; }, [&] { runner.frames(1); });
                    std::fprintf(stderr, "%d steps\n", int(world.stepCount));
                    RUNNER_CHECK(world.stepCount >= before + 24);
                    runner.screenshot("plants_close_far.png");
                    auto& camera = runner.component<Games::Components::Camera::Component>();
                    auto& heights = runner.play().getRegistry().get<Display::HeightCache>();
                    int notches = 0;
                    const auto above = [&] {
                        const glm::vec3 eye = camera.getCamera()->getEyePosition();
                        return eye.y - heights.height({eye.x, eye.z}, 0);
                    };
                    for (const float reach : {40.0f, 12.0f}) {
                        for (; notches < 200 && above() > reach; ++notches) {
                            Kit::MouseEvent move(window, 0, land, 0, 0.0f, 0), wheel(window, 0, land, 0, 1.0f, 0);
                            window->getSignalMouseMove().emitEvent(move);
                            window->getSignalMouseWheel().emitEvent(wheel);
                            runner.frames(2);
                        }
                        const int settled = settle(runner, *window, 40);
                        std::fprintf(stderr, "%d notches, settled in %d frames: the eye %.1f above the land\n",
                                     notches, settled, above());
                        runner.screenshot("plants_close_" + std::to_string(int(reach)) + ".png");
                        // The share of the view below the toolbar taken by its
                        // commonest colour (four bits a channel).
                        const auto picture = capture(*window);
                        std::map<int, int> counts;
                        int total = 0, commonest = 0;
                        for (int y = 100; y < playWindow.y; y += 2)
                            for (int x = 100; x < playWindow.x; x += 2) {
                                const std::uint8_t* p = picture.getData(x, y);
                                commonest = std::max(commonest, ++counts[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)]);
                                ++total;
                            }
                        const float share = float(commonest) / float(std::max(total, 1));
                        std::fprintf(stderr, "%.0f units above the land: one colour covers %.0f%% of the view\n", reach,
                                     100.0f * share);
                        RUNNER_CHECK(share < 0.5f);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}
