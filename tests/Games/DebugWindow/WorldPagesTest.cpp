// Which of the world's pages the debug window builds, and the generator page
// restarting the play mode through the running application.
#include "Games/Components/Component.h"
#include "Games/Components/GameData.h"
#include "Games/DebugWindow/PageDriver.h"
#include "Games/RunnerHarness.h"
#include "Games/DebugPages/Biomes.h"
#include "Games/DebugPages/Generator.h"
#include "Games/DebugPages/Interface.h"
#include "Games/DebugPages/World.h"
#include "Simulation/Biomes/TestAssets.h"
#include "Simulation/Worlds/World.h"
#include "Games/DebugWindow/DebugPages.h"
#include "Util/ObjectRegistry.h"

namespace {

using namespace Graphics::GUI::Interfaces::Debug;

using WorldPagesTest = DebugPages::DebugPageTest;

TEST_F(WorldPagesTest, TheWorldsPagesNeedAWorldAndTheGeneratorAlsoTheApplication) {
    // The null generator page expected in both rows below rests on there being no runner in this
    // process.
    ASSERT_EQ(Games::Runner::get(), nullptr) << "the tests run without the application";
    BiomesTestSupport::TestAssets assets;
    // Declared before the world and the windows, so the biome assets are still in place when those
    // are destroyed.
    BiomesTestSupport::InstanceScope scope(assets.load());
    Simulation::Worlds::World world(settings);
    struct Case {
        bool world;
        bool pages;
    };
    for (const Case& each : {Case{false, false}, Case{true, true}}) {
        Util::ObjectRegistry withWorld;
        // The registry gets a plain address; the world is declared outside the loop and outlives
        // both registries.
        if (each.world)
            withWorld.add<Simulation::Worlds::World>(&world);
        Interface window(withWorld, components);
        EXPECT_EQ(window.getPage<Biomes>("biomes") != nullptr, each.pages);
        EXPECT_EQ(window.getPage<World>("world") != nullptr, each.pages);
        EXPECT_EQ(window.getPage<Generator>("generator"), nullptr);
        // A page asked for as another class is not handed out.
        EXPECT_EQ(window.getPage<World>("biomes"), nullptr);
        if (each.pages) {
            EXPECT_EQ(window.getPage<Biomes>("biomes")->getName(), "biomes");
            EXPECT_EQ(window.getPage<World>("world")->getName(), "world");
        }
    }
}

using RunnerHarness::ColourMode;
using RunnerHarness::Harness;
using GeneratorRunnerTest = RunnerHarness::RunnerTest;

// The statement runs in a child process and the parent sees only how it exits, so the checks
// inside use RUNNER_CHECK instead of the usual expectations.
TEST_F(GeneratorRunnerTest, WithTheApplicationTheGeneratorPageStartsThePlayModeWithItsWorld) {
    EXPECT_EXIT(
        {
            Harness::scenario = [](Harness& runner) {
                runner.addGame("default", [](Games::Controller& controller) {
                    return std::make_shared<ColourMode>(controller, "default", RunnerHarness::blue);
                });
                BiomesTestSupport::TestAssets assets;
                BiomesTestSupport::InstanceScope scope(assets.load());
                Simulation::Worlds::World world;
                Util::ObjectRegistry registry;
                registry.add<Simulation::Worlds::World>(&world);
                Games::Components::ComponentList components;
                Interface window(registry, components);
                auto* page = window.getPage<Generator>("generator");
                RUNNER_CHECK(page != nullptr);
                if (!page)
                    return;
                {
                    // The driver lives only in this block and is gone before the update that
                    // carries out the switch.
                    PageDriver driver(*page);
                    // Axis 0 and axis 1 are dragged by the same distance, which is why the world
                    // is expected to be square, 128 by 128.
                    for (int axis = 0; axis < 2; ++axis)
                        driver.drag(driver.component({"Dimensions"}, axis), -60.0f, {"Dimensions"});
                    driver.click({"Generate"});
                }
                runner.update();
                RUNNER_CHECK(runner.getGames().size() == 1 && runner.mode(0).name == "default");
                // Tested in steps, each guarding the next: the shared data has the right type, a
                // world was handed over, and its pointer is not null. Only then is the size read.
                auto data = std::dynamic_pointer_cast<Games::Components::GameData>(runner.mode(0).sharedData);
                RUNNER_CHECK(data && data->world && *data->world && (*data->world)->size == glm::ivec2(128, 128));
            };
            RunnerHarness::runGame();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
