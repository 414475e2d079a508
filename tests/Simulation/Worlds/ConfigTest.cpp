/*
 * Tests the calendar of a world's configuration and the copying of its settings. The calendar has
 * two inputs: the season follows from gameTime, while the displayed years grow by the duration
 * given to advanceTime. A caller therefore has to move gameTime first and then call advanceTime,
 * as step() does.
 */
#include "Simulation/Worlds/Config/Root.h"

#include <gtest/gtest.h>

#include <cmath>

using Simulation::Worlds::Config::Root;

namespace {

constexpr int stepsPerDay = 24;

// Steps the way the world does: the game time first, then the calendar.
void step(Root& config) {
    const Util::Time hour = Util::Time::fromHours(1);
    // The other way round, the season would be worked out from the time before this hour and lag
    // one step behind.
    config.time.gameTime += hour;
    config.advanceTime(hour);
}

TEST(WorldConfig, AYearOfStepsWalksTheSeasonsAndDays) {
    Root config;
    EXPECT_EQ(config.time.seasonName(), "Spring");
    const char* names[] = {"Spring", "Summer", "Autumn", "Winter"};
    // One day more than the 360 of a year, so day 360 checks the wrap back to spring and day 0.
    for (int day = 0; day < 361; ++day) {
        // Halfway through the day, clear of the hour sums' rounding at midnight.
        for (int hour = 0; hour < stepsPerDay; ++hour) {
            if (hour == stepsPerDay / 2) {
                SCOPED_TRACE(day);
                const int season = (day / 90) % 4;
                ASSERT_EQ(config.time.displaySeason, season);
                EXPECT_EQ(config.time.seasonName(), names[season]);
                EXPECT_EQ(int(std::floor(config.time.gameTime.dayOfYear())), day % 360);
                EXPECT_EQ(config.time.gameTime.eighthOfYear(), (day % 360) / 45);
            }
            step(config);
        }
    }
}

TEST(WorldConfig, AGameYearShowsAHundredYears) {
    Root config;
    for (int i = 0; i < 360 * stepsPerDay; ++i)
        step(config);
    // The displayed count starts at 1, so a year that shows 100 years ends at 101.
    EXPECT_NEAR(config.time.displayYearsElapsed, 101.0, 1e-9);
    EXPECT_NEAR(config.time.gameTime.days, 360.0, 1e-9);

    config.time.yearsPerCycle = 10;
    // 36 days are a tenth of a year, so with 10 years per cycle the count grows by 1. gameTime is
    // not moved here: the passed duration alone counts.
    config.advanceTime(Util::Time::fromDays(36));
    EXPECT_NEAR(config.time.displayYearsElapsed, 102.0, 1e-9);
}

TEST(WorldConfig, SeasonsStayOnTheWheel) {
    Root config;
    // The day before the start belongs to the previous winter, so a plain division that rounds
    // toward zero would wrongly give spring.
    config.time.gameTime = Util::Time::fromDays(-1);
    config.advanceTime(Util::Time());
    EXPECT_EQ(config.time.displaySeason, 3);
    // A season read from elsewhere never names something outside the table.
    config.time.displaySeason = 7;
    EXPECT_EQ(config.time.seasonName(), "Winter");
    config.time.displaySeason = -3;
    // Names wrap by four in both directions: 7 becomes 3, and -3 becomes 1.
    EXPECT_EQ(config.time.seasonName(), "Summer");
}

TEST(WorldConfig, DefaultsAndCopies) {
    Root original;
    EXPECT_EQ(original.setup.resolution, 16);
    EXPECT_EQ(original.setup.secondaryResolution, 16);
    EXPECT_EQ(original.rainfall.attributeMappings, (std::array<std::int32_t, 8>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_FLOAT_EQ(original.animals.crabs, 300.0f);
    EXPECT_FLOAT_EQ(original.annualTemperatureVariationCelsius, 20.0f);
    EXPECT_TRUE(original.time.gameTime.gameTime);

    original.name = "Fjord";
    original.setup = Simulation::Worlds::Config::Setup("Fjord", {4096, 2048});
    original.rainfall.attributeMappings = {3, 2, 1, 0, 0, 1, 2, 3};
    original.sealevelMeanTemperatureCelsiusPoints = {-5.0f, 10.0f, 25.0f, 12.0f};
    original.time.gameTime = Util::Time::fromDays(100);
    // The strings, arrays and nested structs must all come over by value.
    const Root copy = original;
    EXPECT_EQ(copy.name, "Fjord");
    EXPECT_EQ(copy.setup.name, "Fjord");
    EXPECT_EQ(copy.setup.dimensions, glm::ivec2(4096, 2048));
    EXPECT_EQ(copy.rainfall.attributeMappings, original.rainfall.attributeMappings);
    EXPECT_EQ(copy.sealevelMeanTemperatureCelsiusPoints, original.sealevelMeanTemperatureCelsiusPoints);
    EXPECT_DOUBLE_EQ(copy.time.gameTime.days, 100.0);
}

} // namespace
