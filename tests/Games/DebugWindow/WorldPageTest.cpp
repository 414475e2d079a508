/*
 * Works the debug window's world page through a page driver, one click or choice at a time, and
 * checks the effect on the simulated world rather than on the widgets. The cases cover stepping,
 * the list of optional stores, and a value read back from a layer's textures. Each case builds its
 * world first, then the page over it, then the driver over the page, because each of these takes a
 * reference to the one before.
 */
#include "Games/DebugWindow/DebugPages.h"
#include "Games/DebugWindow/PageDriver.h"
#include "Games/DebugPages/World.h"
#include "Platform/Kit/gl/TextureBase.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/ScheduleWorld.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace {

using WorldPage = Graphics::GUI::Interfaces::Debug::World;
using ScheduleWorldSupport::ScheduleWorld;

using WorldPageTest = DebugPages::DebugPageTest;

// Both pause states are tried because a step made by unpausing would still count one update but
// leave the flag changed.
TEST_F(WorldPageTest, StepWorldTakesOneUpdateAndLeavesThePauseAsItWas) {
    for (const bool paused : {true, false}) {
        ScheduleWorld schedule;
        auto& world = *schedule.world;
        world.setPaused(paused);
        WorldPage page(window, world);
        PageDriver driver(page);
        EXPECT_EQ(world.stepCount, 0);
        driver.click({"Step World"});
        EXPECT_EQ(world.stepCount, 1) << "paused " << paused;
        EXPECT_EQ(world.isPaused(), paused);
    }
}

TEST_F(WorldPageTest, TheStoresNodeAddsOptionalStoresAndRemovesThemAll) {
    ScheduleWorld schedule;
    auto& world = *schedule.world;
    WorldPage page(window, world);
    PageDriver driver(page);
    driver.frame();
    EXPECT_FALSE(driver.shows("Remove all optional Stores")) << "the node starts closed";
    driver.setOpen({"Stores"});

    driver.choose({"Stores", "Store"}, 0, "coastline");
    driver.click({"Stores", "Add"});
    EXPECT_EQ(world.optionalStores, std::vector<std::string>{"coastline"});
    EXPECT_EQ(world.getStores().count("coastline"), 1u);

    driver.click({"Stores", "Remove all optional Stores"});
    EXPECT_TRUE(world.optionalStores.empty());
    // This round starts from the emptied list, so a leftover coastline would make the comparison
    // fail.
    driver.choose({"Stores", "Store"}, 1, "riverLength");
    driver.click({"Stores", "Add"});
    EXPECT_EQ(world.optionalStores, std::vector<std::string>{"riverLength"});
}

TEST_F(WorldPageTest, TestSentinalsShowsTheIcePassSentinelOfTheFirstCell) {
    Simulation::Worlds::World world(settings);
    Simulation::Worlds::Config::Root config;
    config.setup.dimensions = {1024, 1024};
    Simulation::Worlds::Generators::Factory::create("flat")->createWorld(world, config);
    const auto sentinels = world.getLayer("sentinals", 0, {0, 0});
    ASSERT_TRUE(sentinels);
    // The value goes into every buffer of the layer, so the page must show it whichever buffer it
    // reads.
    const std::uint32_t value = 4321;
    for (const auto& buffer : sentinels->buffers)
        glClearTexImage(buffer->textures[0].texture->getId(), 0, GL_RED_INTEGER, GL_UNSIGNED_INT, &value);

    WorldPage page(window, world);
    PageDriver driver(page);
    driver.click({"Test Sentinals"});
    driver.frame();
    EXPECT_TRUE(driver.showsLine("Ice Sentinal Value: 4321")) << driver.shown();
    EXPECT_EQ(WorldPage::lastSentinelValue(), value);
}

} // namespace
