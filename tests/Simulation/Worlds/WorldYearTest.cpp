#include "RunningWorld.h"

#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <cmath>
#include <set>

using namespace RunningWorldSupport;

namespace {

class WorldYearTest : public GLTest {
protected:
    WorldYearTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}
    ~WorldYearTest() override { simulationParameters() = SimulationParameters(); }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

// A year is 8,640 hourly steps whatever the map's size; a small map of the
// same hills keeps every season's rain, flow and evaporation in the check at
// a sixteenth of the cells (the steps' own cost remains).
TEST_F(WorldYearTest, AWorldStepsAYearOfRainAndItsWaterStaysFinite) {
    const glm::ivec2 size{16, 16};
    auto world = makeRunningWorld(*settings, size);
    world->config.time.yearsPerCycle = 40;
    world->startThreads();
    auto& water = dynamic_cast<Stores::Water&>(world->updateService->getStore("water"));
    std::set<float> rainScales;
    constexpr int stepsPerYear = 360 * 24;
    for (int frame = 0; frame < 4 * stepsPerYear && world->stepCount < stepsPerYear; ++frame) {
        world->update();
        rainScales.insert(water.rainScale);
    }
    ASSERT_EQ(world->stepCount, stepsPerYear);
    EXPECT_NEAR(world->config.time.gameTime.days, 360.0, 1.0 / 24.0);
    EXPECT_NEAR(world->config.time.displayYearsElapsed, 41.0, 1e-6);
    EXPECT_FLOAT_EQ(simulationParameters().simulationSpeed, 0.4f) << "follows yearsPerCycle";
    // The first scale is the store's own; each eighth of the year draws one.
    EXPECT_GE(rainScales.size(), 8u);
    for (float scale : rainScales)
        if (scale != 1.0f) {
            EXPECT_GE(scale, 0.8f);
            EXPECT_LT(scale, 1.25f);
        }

    const auto heights = Array2D<std::array<float, 4>>(world->getLayer("water", 0, {0, 0})->readRow(0));
    double total = 0.0;
    for (int i = 0; i < size.x * size.y; ++i) {
        const auto& cell = heights.data()[i];
        ASSERT_TRUE(std::isfinite(cell[0]) && std::isfinite(cell[1])) << "cell " << i;
        total += cell[1];
    }
    EXPECT_GT(total, 0.0) << "the rain has left water on the land";
}

} // namespace
