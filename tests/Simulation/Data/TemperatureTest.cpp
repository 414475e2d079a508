#include "ClimateWorld.h"

#include "Simulation/Data/Operations/CalculateTemperature.h"
#include "Graphics/Shaders/Manager.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>

using namespace ClimateWorldSupport;
using Simulation::Data::Operations::CalculateTemperature;

namespace {

class TemperatureTest : public GLTest {};

// Temperature row 0 of every cell: (now, yearly average) in degrees.
struct Climate {
    Bytes<2> bytes;
    float now(glm::ivec2 p) const { return celsius(bytes.at(p)[0]); }
    float average(glm::ivec2 p) const { return celsius(bytes.at(p)[1]); }
};

Climate climateOf(ClimateWorld& world) { return {world.readAs<std::array<std::uint8_t, 2>>("temperature", 0)}; }

void setDay(ClimateWorld& world, double days) { world.config.time.gameTime = Util::Time::fromDays(days); }

TEST(TemperatureCalendar, DayAndYearAreWholeNumbersOfTheGameTime) {
    struct Case {
        double days;
        int day;
        int year;
    };
    for (const Case& c : {Case{0.0, 0, 0}, Case{359.9, 359, 0}, Case{360.0, 0, 1}, Case{725.5, 5, 2}}) {
        EXPECT_EQ(CalculateTemperature::dayOfYear(c.days), c.day) << c.days;
        EXPECT_EQ(CalculateTemperature::gameYear(c.days), c.year) << c.days;
    }
}

TEST_F(TemperatureTest, ItGetsColderUphill) {
    ClimateWorld world({64, 48});
    world.writeLand([](glm::ivec2 p) { return float(p.x) * 50.0f; }); // 0 to 3150
    world.run("temperature");
    const Climate climate = climateOf(world);
    // Column means of the yearly average: the noise averages out across a column.
    auto columnMean = [&](int x) {
        float sum = 0.0f;
        for (int y = 0; y < 48; ++y)
            sum += climate.average({x, y});
        return sum / 48.0f;
    };
    for (int x = 8; x < 64; x += 8)
        EXPECT_LT(columnMean(x), columnMean(x - 8)) << x;
    // 6.5 degrees a kilometre, a world unit being a metre: 3000 units cost
    // about 19.5 degrees.
    EXPECT_NEAR(columnMean(0) - columnMean(60), 19.5f, 1.5f);
}

TEST_F(TemperatureTest, SeaLevelCornersKeepTheirOrder) {
    ClimateWorld world({64, 48});
    world.config.sealevelMeanTemperatureCelsiusPoints = {-20.0f, 0.0f, 20.0f, 40.0f};
    world.writeLand([](glm::ivec2) { return 0.0f; });
    world.run("temperature");
    const Climate climate = climateOf(world);
    const glm::ivec2 corners[4] = {{0, 0}, {63, 0}, {0, 47}, {63, 47}};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(climate.average(corners[i]), -20.0f + 20.0f * float(i), 2.0f) << i;
}

TEST_F(TemperatureTest, TheYearFollowsTheCalendarsSeasons) {
    ClimateWorld world({64, 48});
    world.config.annualTemperatureVariationCelsius = 12.0f;
    world.writeLand([](glm::ivec2) { return 0.0f; });
    auto on = [&](double day) {
        setDay(world, day);
        world.run("temperature");
        return climateOf(world);
    };
    // Warmest a month into summer, coldest a month into winter; spring and
    // autumn begin half the variation either side of the yearly average.
    struct Case {
        double day;
        float aboveAverage;
    };
    for (const Case& c : {Case{0.0, -6.0f}, Case{120.0, 12.0f}, Case{180.0, 6.0f}, Case{300.0, -12.0f}}) {
        const Climate climate = on(c.day);
        for (glm::ivec2 p : {glm::ivec2(3, 4), glm::ivec2(40, 30), glm::ivec2(63, 47)})
            EXPECT_NEAR(climate.now(p) - climate.average(p), c.aboveAverage, 0.75f) << c.day;
    }
    const Climate summer = on(120.0), winter = on(300.0);
    for (glm::ivec2 p : {glm::ivec2(3, 4), glm::ivec2(40, 30), glm::ivec2(63, 47)}) {
        EXPECT_NEAR(summer.now(p) - winter.now(p), 24.0f, 1.0f);
        EXPECT_EQ(summer.average(p), winter.average(p)) << "the yearly average does not follow the day";
    }
}

TEST_F(TemperatureTest, SeasonDatesChangeOnlyAtLevelTwo) {
    ClimateWorld world({128, 128});
    world.writeLand([](glm::ivec2 p) { return float(p.y) * 64.0f; });
    world.config.sealevelMeanTemperatureCelsiusPoints = {25.0f, 25.0f, 25.0f, 25.0f};
    world.run("temperature", 2);
    const auto dates = world.readAs<std::array<std::uint16_t, 4>>("temperature", 1);
    // Warm lowland (25 degrees on average, 20 either way): no winter; high
    // ground (about -28 on average): winter all year.
    EXPECT_EQ(dates.at({5, 0})[3], 0);
    EXPECT_EQ(dates.at({5, 127})[3], 65535);
    // In between winter starts after the warmest day and autumn comes before it.
    const auto& middle = dates.at({5, 60}); // about 0 degrees on average
    const float autumnStart = float(middle[0]) / 65535.0f * 360.0f;
    const float winterStart = float(middle[2]) / 65535.0f * 360.0f;
    EXPECT_GT(middle[3], 0);
    EXPECT_LT(middle[3], 65535);
    EXPECT_NEAR(std::fmod(autumnStart + 45.0f, 360.0f), winterStart, 0.1f);

    world.config.sealevelMeanTemperatureCelsiusPoints = {30.0f, 30.0f, 30.0f, 30.0f};
    setDay(world, 100.0);
    world.run("temperature", 1);
    const auto kept = world.readAs<std::array<std::uint16_t, 4>>("temperature", 1);
    EXPECT_EQ(0, std::memcmp(kept.data(), dates.data(), std::size_t(128 * 128) * sizeof(kept.data()[0])));
    world.run("temperature", 2);
    const auto moved = world.readAs<std::array<std::uint16_t, 4>>("temperature", 1);
    EXPECT_NE(0, std::memcmp(moved.data(), dates.data(), std::size_t(128 * 128) * sizeof(moved.data()[0])));
}

// An invocation works down several rows: grids whose sides are no multiple
// of a work group's still get every cell of both rows written. The last run
// writes the buffer the first one did, with other temperatures; a cell it
// skips keeps the first run's bytes, which equal the second run's.
TEST_F(TemperatureTest, BothPassesWriteEveryCellOfOddSizedGrids) {
    for (const glm::ivec2 size : {glm::ivec2(64, 48), glm::ivec2(37, 41), glm::ivec2(5, 3), glm::ivec2(16, 129)}) {
        ClimateWorld world(size);
        world.writeLand([](glm::ivec2) { return 0.0f; });
        auto runAt = [&](float celsius) {
            world.config.sealevelMeanTemperatureCelsiusPoints = {celsius, celsius, celsius, celsius};
            world.run("temperature", 2);
            return std::pair(climateOf(world), world.readAs<std::array<std::uint16_t, 4>>("temperature", 1));
        };
        runAt(25.0f);
        const auto warm = runAt(25.0f);
        const auto frozen = runAt(-30.0f);
        int unwritten = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const bool temperature = frozen.first.bytes.at({x, y}) != warm.first.bytes.at({x, y});
                const bool dates = frozen.second.at({x, y}) != warm.second.at({x, y});
                unwritten += int(!temperature) + int(!dates);
            }
        EXPECT_EQ(unwritten, 0) << size.x << " x " << size.y;
    }
}

TEST_F(TemperatureTest, BytesDecodeAsHalfDegreesAroundOneHundredTwentyEight) {
    // The same table the shader writes and every reader decodes.
    struct Case {
        std::uint8_t byte;
        float degrees;
    };
    for (const Case& c : {Case{128, 0.0f}, Case{0, -64.0f}, Case{255, 63.5f}})
        EXPECT_EQ(celsius(c.byte), c.degrees) << int(c.byte);
    // And the pass writes the ends of the range as those bytes: far colder
    // and far warmer than the encoding reaches clamp to 0 and 255.
    ClimateWorld world({64, 48});
    world.config.sealevelMeanTemperatureCelsiusPoints = {-100.0f, 100.0f, -100.0f, 100.0f};
    world.writeLand([](glm::ivec2) { return 0.0f; });
    world.run("temperature");
    const Climate climate = climateOf(world);
    EXPECT_EQ(climate.bytes.at({0, 10})[1], 0);
    EXPECT_EQ(climate.bytes.at({63, 10})[1], 255);
}

TEST_F(TemperatureTest, ThePerlinImageOfTheBuildSitsOnUnitFifteen) {
    ClimateWorld world({64, 48});
    world.run("temperature");
    const auto program =
        Graphics::Shaders::Manager::instance().getComputeProgram(CalculateTemperature::programName);
    int unit = -1;
    glm::vec2 size{0.0f};
    glGetUniformiv(program->getHandle(), program->getUniformLocation("perlinNoiseTexture"), &unit);
    glGetUniformfv(program->getHandle(), program->getUniformLocation("perlinNoiseSize"), &size[0]);
    EXPECT_EQ(unit, CalculateTemperature::perlinNoiseUnit);
    EXPECT_EQ(size, glm::vec2(256.0f, 256.0f));
}

TEST_F(TemperatureTest, NothingRunsWithoutRunAndWaterIsTheOnlyInput) {
    ClimateWorld world({64, 48});
    Simulation::Data::LayerLookup result;
    Simulation::Data::Stores::StoreChunk entry;
    entry.layer = world.inputs.at("temperature");
    world.service.getStore("temperature").update(result, entry, false);
    EXPECT_FALSE(result.layer);
    EXPECT_TRUE(result.pending.empty());
}

} // namespace
