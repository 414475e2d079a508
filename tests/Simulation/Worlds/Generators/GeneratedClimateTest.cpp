// The climate a generated world starts with: a fresh island map at the
// default temperatures is green on the first day of spring, and the same map
// in a cold winter turns white, so the first case is no ice pass that never runs.
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/World.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <array>
#include <cstdint>

namespace {

using namespace Simulation::Worlds;
using namespace Simulation::Data;

// The ice depth from which the terrain display draws snow.
constexpr float shownIce = 0.005f;

class GeneratedClimateTest : public GLTest {
protected:
    GeneratedClimateTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}
    ~GeneratedClimateTest() override { simulationParameters() = SimulationParameters(); }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

struct LandClimate {
    int land = 0, frozen = 0, white = 0;
    float coldest = 1e9f, warmest = -1e9f;
};

// Over the cells above the sea: the temperature today and the snow shown.
LandClimate landClimate(World& world) {
    const int r = world.resolution;
    const auto heights = Array2D<std::array<float, 4>>(world.getLayer("water", r, {0, 0})->readRow(0));
    const auto temperature =
        Array2D<std::array<std::uint8_t, 2>>(world.getLayer("temperature", r, {0, 0})->readRow(0));
    const auto ice = Array2D<std::array<float, 2>>(world.getLayer("ice", r, {0, 0})->readRow(1));
    LandClimate climate;
    for (int i = 0; i < world.size.x * world.size.y; ++i) {
        if (heights.data()[i][0] <= 0.0f)
            continue;
        const float celsius = (float(temperature.data()[i][0]) - 128.0f) * 0.5f;
        ++climate.land;
        climate.frozen += celsius < 0.0f;
        climate.white += ice.data()[i][1] > shownIce;
        climate.coldest = std::min(climate.coldest, celsius);
        climate.warmest = std::max(climate.warmest, celsius);
    }
    return climate;
}

TEST_F(GeneratedClimateTest, AnIslandMapIsGreenOnTheFirstDayOfSpringAndWhiteInAColdWinter) {
    struct Case {
        const char* what;
        float seaLevelMean;
        double day;
        float coldestAbove, warmestBelow; // degrees on land
        float whiteAtLeast, whiteAtMost;  // share of the land
    };
    // Spring day 1 at 15 degrees: half the variation below the average at the
    // sea, and the island's hills (up to about 150 units) some 1 degree less.
    // Winter (day 300, the coldest) at 0 degrees: about -20 everywhere.
    const Case cases[]{
        {"spring at 15", 15.0f, 0.0, 1.0f, 7.5f, 0.0f, 0.0f},
        {"winter at 0", 0.0f, 300.0, -25.0f, -17.0f, 0.95f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Config::Root config;
        config.setup.dimensions = glm::ivec2(128 * config.setup.resolution);
        config.sealevelMeanTemperatureCelsiusPoints.fill(c.seaLevelMean);
        config.time.gameTime = Util::Time::fromDays(c.day);
        auto world = std::make_unique<World>(*settings);
        Generators::Factory::create("islands")->createWorld(*world, config);
        world->startThreads();
        // A day of steps: snow shows after one cold wet step.
        for (int frame = 0; frame < 2000 && world->stepCount < 24; ++frame)
            world->update();
        ASSERT_GE(world->stepCount, 24);
        const LandClimate climate = landClimate(*world);
        ASSERT_GT(climate.land, 1000) << "an island map has land";
        EXPECT_GT(climate.coldest, c.coldestAbove);
        EXPECT_LT(climate.warmest, c.warmestBelow);
        EXPECT_GE(float(climate.white), c.whiteAtLeast * float(climate.land));
        EXPECT_LE(float(climate.white), c.whiteAtMost * float(climate.land));
    }
}

} // namespace
