/*
 * Works the generator page's controls and checks the world that reaches the recording controller
 * when Generate is clicked. The tests set size, seed, generator and slope heights by dragging and
 * choosing, then take the requested world from the recorder and compare its setup and cells with
 * what was set. One case asks for a world too large for the driver and expects a message in place
 * of a request.
 */
#include "Games/Components/GameData.h"
#include "Games/DebugWindow/DebugPages.h"
#include "Games/DebugWindow/PageDriver.h"
#include "Games/SandboxSupport.h"
#include "Games/DebugPages/Generator.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/World.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

using Graphics::GUI::Interfaces::Debug::Generator;
using SandboxSupport::RecordingController;

class GeneratorPageTest : public DebugPages::DebugPageTest {
protected:
    // The page's own world stands in for the running one; the page never reads it.
    Simulation::Worlds::World current{settings};
    RecordingController runner;
    Generator page{window, runner, current};
    PageDriver driver{page};

    // Drags the size down to its smallest, 128 by 128, which makes a world quickly.
    void smallestSize() {
        // Both axes share one label, so each drag box is picked by its index. A drag past the
        // lower bound stops there, so the exact distance does not matter.
        for (int axis = 0; axis < 2; ++axis)
            driver.drag(driver.component({"Dimensions"}, axis), -60.0f, {"Dimensions"});
    }

    std::shared_ptr<Simulation::Worlds::World> requestedWorld() { return DebugPages::switchedWorld(runner); }
};

TEST_F(GeneratorPageTest, OffersTheGeneratorsTheFactoryMakes) {
    for (const std::string& name : Generator::generatorNames())
        EXPECT_NO_THROW(Simulation::Worlds::Generators::Factory::create(name)) << name;
    // Other tests here choose generators by list position together with name, such as 0 for
    // "biomes" and 8 for "flat", so a change in the list's order or length shows up here first.
    EXPECT_EQ(Generator::generatorNames().front(), "biomes");
    EXPECT_EQ(Generator::generatorNames().size(), 13u);
}

TEST_F(GeneratorPageTest, GenerateMakesTheChosenWorldAndStartsThePlayModeWithIt) {
    smallestSize();
    driver.drag({"Random Seed"}, 20.0f);
    driver.choose({"Generator"}, 8, "flat");
    // Changing the controls alone must not ask for a world; only the click below does.
    EXPECT_TRUE(runner.requests.empty());
    driver.click({"Generate"});

    const auto world = requestedWorld();
    ASSERT_TRUE(world);
    // The size counts cells of the resolution new worlds are made at.
    EXPECT_EQ(world->config.setup.dimensions, glm::ivec2(2048, 2048));
    // 2048 in the setup against 128 cells is a factor of 16 on each axis.
    EXPECT_EQ(world->size, glm::ivec2(128, 128));
    // The seed starts at 13 and rises by one for each pixel dragged, so 20 pixels give 33.
    EXPECT_EQ(world->config.setup.seed, 13 + 20);
    EXPECT_NE(world.get(), &current);
}

TEST_F(GeneratorPageTest, AWorldTooLargeForTheMachineIsReportedAndThePlayModeGoesOn) {
    // 4096 cells a side is past the largest world here (1024 on llvmpipe).
    GLint largestVolume = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largestVolume);
    // Where the driver does take 4096, the refusal expected below would not come, so the case is
    // skipped.
    if (largestVolume >= 4096)
        GTEST_SKIP() << "this driver's volume textures take 4096 cells";
    for (int axis = 0; axis < 2; ++axis)
        driver.drag(driver.component({"Dimensions"}, axis), 60.0f, {"Dimensions"});
    driver.frame();
    ASSERT_TRUE(driver.showsLine("{ 4096 } { 4096 } Dimensions")) << driver.shown();
    driver.click({"Generate"});
    driver.frame();
    EXPECT_TRUE(runner.requests.empty());
    EXPECT_NE(driver.shown().find("This world is 4096 × 4096 cells"), std::string::npos) << driver.shown();

    // A world that can be made clears the report.
    smallestSize();
    driver.click({"Generate"});
    driver.frame();
    // Exactly one request in total: the refused attempt added none and the small world added its
    // own.
    EXPECT_EQ(runner.requests.size(), 1u);
    EXPECT_FALSE(driver.shows("Not enough")) << driver.shown();
}

TEST_F(GeneratorPageTest, TheSlopeHeightsShowOnlyForTheirGeneratorAndShapeItsWorld) {
    struct Case {
        int index;
        std::string name;
        bool heights;
    };
    for (const Case& each : {Case{0, "biomes", false}, Case{4, Generator::slopeWithHeights, true},
                             Case{7, "retro", false}}) {
        driver.choose({"Generator"}, each.index, each.name);
        driver.frame();
        EXPECT_EQ(driver.shows("Top Height"), each.heights) << each.name;
        EXPECT_EQ(driver.shows("Bottom Height"), each.heights) << each.name;
        EXPECT_EQ(driver.shows("Noise amount"), each.heights) << each.name;
    }

    // The loop above ended on "retro", which hides the height controls, so the slope generator has
    // to be chosen again before they can be dragged.
    driver.choose({"Generator"}, 4, Generator::slopeWithHeights);
    smallestSize();
    driver.drag({"Top Height"}, -150.0f);   // 200 to 50
    driver.drag({"Bottom Height"}, 110.0f); // -100 to 10
    // This control moves 0.01 a pixel where the heights move 1, hence 1 - 99 * 0.01 = 0.01.
    driver.drag({"Noise amount"}, -99.0f);  // 1 to 0.01: the ramp, barely roughened
    driver.click({"Generate"});

    const auto world = requestedWorld();
    ASSERT_TRUE(world);
    const auto water = world->getLayer("water", 0, {0, 0});
    ASSERT_TRUE(water);
    const Simulation::Data::Array2D<std::array<float, 4>> land(water->readRow(0));
    // Both start beyond any expected height, so the first cell replaces them.
    float lowest = 1e9f, highest = -1e9f;
    for (int y = 0; y < land.size.y; ++y)
        for (int x = 0; x < land.size.x; ++x) {
            lowest = std::min(lowest, land.at({x, y})[0]);
            highest = std::max(highest, land.at({x, y})[0]);
        }
    EXPECT_GE(lowest, 10.0f - 1.0f);
    EXPECT_LE(highest, 50.0f + 1.0f);
    // The bounds above, 9 and 51, would also pass for flat ground at 30, or for no cells at all.
    // Asking for more than 30 of the ideal 40 between lowest and highest proves there is a slope.
    EXPECT_GT(highest - lowest, 30.0f);
}

} // namespace
