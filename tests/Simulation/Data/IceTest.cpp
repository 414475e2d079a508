/*
 * Runs the ice pass on small GL worlds and reads the layers back to check growth, melting, flow,
 * snow cover and the marks for display chunks. Most tests build a world, let plateau() set land,
 * climate, ice and temperature, adjust rain or lava, and then run the ice store at a chosen level.
 * Level 1 advances the ice, while levels 2 and 3 must leave it alone. The last test needs no GL
 * and checks how the pass counter wraps.
 */
#include "ClimateWorld.h"

#include "Graphics/Shaders/Manager.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Layers/Rainfall.h"
#include "Simulation/Data/Operations/IceFlow.h"
#include "Simulation/Data/Operations/PassCounter.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

using namespace ClimateWorldSupport;
using Simulation::Data::Operations::IceFlow;
using Simulation::Data::Operations::PassCounter;

namespace {

class IceTest : public GLTest {};

// A flat plateau at `land` whose sea-level climate is `seaLevel` degrees, the
// temperature worked out once, `ice` of ice everywhere.
void plateau(ClimateWorld& world, float land, float seaLevel, float ice) {
    // The four points get the same value, so the climate does not depend on which of them applies
    // to a cell.
    world.config.sealevelMeanTemperatureCelsiusPoints = {seaLevel, seaLevel, seaLevel, seaLevel};
    world.config.annualTemperatureVariationCelsius = 0.0f;
    world.writeLand([&](glm::ivec2) { return land; });
    Array2D<std::array<float, 8>> cells(world.size, 1);
    for (int i = 0; i < world.size.x * world.size.y; ++i)
        cells.data()[i] = {ice, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    world.layer("ice").write(cells);
    // Runs after the land is written, because the height of the land lowers the temperature: -10
    // at sea level becomes about -11 at 200. A test that changes the land later keeps this
    // temperature.
    world.run("temperature", 2);
}

void steps(ClimateWorld& world, int count, int level = 1) {
    for (int i = 0; i < count; ++i)
        world.run("ice", level);
}

float iceAt(ClimateWorld& world, glm::ivec2 p) { return world.readAs<std::array<float, 4>>("ice", 0).at(p)[0]; }

TEST_F(IceTest, SnowBuildsIceOnAColdWetPlateau) {
    ClimateWorld world({64, 48});
    plateau(world, 200.0f, -10.0f, 0.0f); // about -11 degrees up there
    world.setRainfall(0.5f);
    steps(world, 200);
    const auto ice = world.readAs<std::array<float, 4>>("ice", 0);
    // The terrain display reads the depth from row 1 only.
    const auto shown = world.readAs<std::array<float, 2>>("ice", 1);
    // Two opposite corners and an inner cell, so a pass that missed the edge of the grid would
    // show.
    for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(31, 20), glm::ivec2(63, 47)}) {
        EXPECT_GT(ice.at(p)[0], 0.05f) << p.x << "," << p.y;
        EXPECT_FLOAT_EQ(shown.at(p)[1], ice.at(p)[0]) << p.x << "," << p.y;
    }
}

TEST_F(IceTest, SnowCoverMarksWhereSnowFellApartFromTheIceShown) {
    // One step from bare ground: snow that fell marks the cover at once,
    // while the ice shown eases in a little a step. The exports and the
    // biome colours read the cover where the layout puts it.
    struct Case {
        const char* weather;
        float seaLevel;
        float rain;
        bool snowFell;
    };
    // Snow needs both cold and rain; each of the other two cases takes away one of them.
    const Case cases[] = {
        {"cold and wet", -10.0f, 0.5f, true},
        {"warm and wet", 25.0f, 0.5f, false},
        {"cold and dry", -10.0f, 0.0f, false},
    };
    namespace Ice = Simulation::Data::Layers::Layout::Ice;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weather);
        ClimateWorld world({32, 32});
        plateau(world, 200.0f, c.seaLevel, 0.0f);
        world.setRainfall(c.rain);
        steps(world, 1);
        const auto look = world.readAs<std::array<std::uint8_t, 2>>("ice", unsigned(Ice::snowCover.row));
        const auto& cell = look.at({16, 16});
        // The cover is a byte channel, so a full mark reads back as 255 and no snow as 0.
        EXPECT_EQ(cell[std::size_t(Ice::snowCover.channel)], c.snowFell ? 255 : 0);
        EXPECT_LT(cell[std::size_t(Ice::shown.channel)], 255) << "the ice shown eases in";
    }
}

TEST_F(IceTest, IceMeltsWhereItIsWarmAndUnderLava) {
    struct Case {
        const char* what;
        float seaLevel;
        float lava;
        bool stays;
    };
    // Rain is off, so nothing can add to the starting depth of 2. The first and last cases differ
    // from the cold one by a single condition each, warmth or lava, and must end at exactly zero.
    for (const Case& c : {Case{"warm", 25.0f, 0.0f, false}, Case{"cold", -30.0f, 0.0f, true},
                          Case{"cold under lava", -30.0f, 10.0f, false}}) {
        ClimateWorld world({64, 48});
        plateau(world, 0.0f, c.seaLevel, 2.0f);
        world.setRainfall(0.0f);
        world.writeLava([&](glm::ivec2) { return c.lava; });
        steps(world, 200);
        const float ice = iceAt(world, {20, 20});
        if (c.stays)
            EXPECT_NEAR(ice, 2.0f, 1e-4f) << c.what;
        else
            EXPECT_EQ(ice, 0.0f) << c.what;
    }
}

TEST_F(IceTest, IceFlowsDownhillAndKeepsItsVolume) {
    ClimateWorld world({64, 48});
    plateau(world, 0.0f, -30.0f, 0.0f);
    world.setRainfall(0.0f);
    // Replaces the flat land with a slope that falls by 1 per cell along x. The temperature from
    // plateau() stays cold enough that nothing melts, and without rain the total can change only
    // by an error in the flow.
    world.writeLand([](glm::ivec2 p) { return 100.0f - float(p.x); });
    Array2D<std::array<float, 8>> cells(world.size, 1);
    // A band four cells wide and 5 deep across 48 rows: 4 * 48 * 5 = 960 in total, so the
    // tolerance below is about 0.096.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            cells.at({x, y}) = {x >= 10 && x < 14 ? 5.0f : 0.0f, 0, 0, 0, 0, 0, 0, 0};
    world.layer("ice").write(cells);
    const double before = world.total("ice", 0, 0);
    steps(world, 50);
    EXPECT_NEAR(world.total("ice", 0, 0), before, before * 1e-4);
    EXPECT_GT(iceAt(world, {16, 20}), 0.0f);
    // The downhill cell lies three cells past the band's last column, 13, and the uphill one only
    // two before its first, 10. More ice at the farther cell therefore shows a direction, not an
    // even spread.
    EXPECT_GT(iceAt(world, {16, 20}), iceAt(world, {8, 20})) << "more of it goes down than up";
}

// Reads what the last run left in the program, so it has to be called before another run sets the
// uniform again. The -1 start value keeps a read that writes nothing from passing as a timestep of
// 0.
float uniformValue(const char* name) {
    const auto program = Graphics::Shaders::Manager::instance().getComputeProgram(IceFlow::programName);
    float value = -1.0f;
    glGetUniformfv(program->getHandle(), program->getUniformLocation(name), &value);
    return value;
}

TEST_F(IceTest, OnlyLevelOneAdvancesTheIce) {
    ClimateWorld world({64, 48});
    plateau(world, 200.0f, -10.0f, 1.0f);
    world.setRainfall(1.0f);
    struct Case {
        int level;
        float timestep;
    };
    // Level 1 runs between the other two, so level 3 is also checked right after a step that
    // really moved the ice.
    for (const Case& c : {Case{2, 0.0f}, Case{1, 1.0f}, Case{3, 0.0f}}) {
        const float before = iceAt(world, {5, 5});
        world.run("ice", c.level);
        EXPECT_EQ(uniformValue("TIMESTEP"), c.timestep) << c.level;
        if (c.timestep == 0.0f)
            EXPECT_EQ(iceAt(world, {5, 5}), before) << c.level;
        else
            EXPECT_GT(iceAt(world, {5, 5}), before) << c.level;
    }
}

TEST_F(IceTest, SnowFallsAtTheWaterRainAmount) {
    ClimateWorld world({64, 48});
    plateau(world, 200.0f, -10.0f, 0.0f);
    // Two different values in a row show that the parameter is taken afresh on each run and not
    // kept from the first.
    for (float rain : {0.0002f, 0.00005f}) {
        Simulation::Data::simulationParameters().rainfallNormalisedToSimConversion = rain;
        world.run("ice");
        EXPECT_EQ(uniformValue("RAINFALL_NORMALISED_TO_SIM_CONVERSION"), rain);
    }
    // The parameters are shared by the whole process, so the defaults go back in for the tests
    // that follow.
    Simulation::Data::simulationParameters() = Simulation::Data::SimulationParameters();
}

TEST_F(IceTest, WithoutOneOfItsInputsTheIceStaysAsItIs) {
    ClimateWorld world({64, 48});
    plateau(world, 200.0f, -10.0f, 1.0f);
    world.setRainfall(1.0f);
    // A rainfall store whose layer was never made.
    world.service.addStore(std::make_unique<StandInStore<Layers::Rainfall>>(&world.service, "rainfall", world.size));
    // Marked stale so that the request below has a reason to run the pass; the ice would otherwise
    // count as up to date.
    world.service.invalidateStore("ice", 1);
    const auto result = world.service.getLayer("ice", 1, {0, 0}, false);
    EXPECT_FALSE(result.layer);
    EXPECT_TRUE(result.pending.empty()) << "only the water's wait is passed on";
    // Cold and full rain would have added ice, so an unchanged depth of 1 means that no step ran.
    EXPECT_EQ(iceAt(world, {5, 5}), 1.0f);
}

TEST_F(IceTest, ActivationMarksTheDisplayChunksHoldingIce) {
    ASSERT_EQ(IceFlow::displayChunkDimensions(), glm::ivec2(128, 128));
    ClimateWorld world({256, 256});
    // One mark for each display chunk: 256 / 128 = 2 along each axis.
    ASSERT_EQ(world.input("iceActivation").size, glm::ivec2(2, 2));
    plateau(world, 0.0f, -30.0f, 0.0f);
    world.setRainfall(0.0f);
    Array2D<std::array<float, 8>> cells(world.size, 1);
    // The ice covers x 140 to 149 and y 0 to 19. Since 140 / 128 = 1 and 19 / 128 = 0, it lies
    // wholly inside chunk (1, 0).
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            cells.at({x, y}) = {x >= 140 && x < 150 && y < 20 ? 3.0f : 0.0f, 0, 0, 0, 0, 0, 0, 0};
    world.layer("ice").write(cells);
    world.run("ice");
    const auto marks = world.readAs<std::array<std::uint8_t, 2>>("iceActivation", 0);
    EXPECT_EQ(marks.at({0, 0})[0], 0);
    EXPECT_EQ(marks.at({1, 0})[0], 255);
    EXPECT_EQ(marks.at({0, 1})[0], 0);
    EXPECT_EQ(marks.at({1, 1})[0], 0);
}

TEST(IcePassCounter, StartsOverAtAMultipleOfEveryPeriodInsteadOfOverflowing) {
    PassCounter counter;
    EXPECT_EQ(counter.next(), 0);
    EXPECT_EQ(counter.next(), 1);
    // Jumps to the last value before the wrap: next() returns wrapAt - 1 and then 0.
    counter.set(PassCounter::wrapAt - 1);
    EXPECT_EQ(counter.next(), std::int32_t(PassCounter::wrapAt - 1));
    EXPECT_EQ(counter.next(), 0) << "a new day and a new month right after the wrap";
    // Divisible by 24 and 30, so counts taken modulo either period run on without a jump when the
    // counter returns to 0.
    EXPECT_EQ(PassCounter::wrapAt % 24, 0);
    EXPECT_EQ(PassCounter::wrapAt % 30, 0);
    // The largest value handed out is wrapAt - 1, so wrapAt itself may be one above the 32-bit
    // maximum. The sum is done in 64 bits because it would overflow in 32.
    EXPECT_LE(PassCounter::wrapAt, std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1);
}

} // namespace
