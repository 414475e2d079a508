/*
 * Checks the easing curves, the stepping of an animation and the readings of a clock without
 * letting real time pass. Each animation writes through a pointer into a local float; the test
 * feeds it hand-made steps with update() and looks at both the returned "finished" flag and the
 * float. Steps add up from call to call, so the order of the updates within a test matters. The
 * clock tests read a clock that stands still at one second.
 */
#include "Util/Animation.h"
#include "Util/Clock.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using Util::Time;

TEST(Animation, CurvesAtTheirFixedPoints) {
    struct Case {
        int curve;
        float atStart, atHalf, atEnd;
    };
    // Curves 1 to 5 differ at the halfway point: 4 gives 1 - 0.5³ = 0.875 and 5 gives 0.5³ =
    // 0.125. Curves 6 and 7 share the points of curve 0, so this table cannot tell those three
    // apart. Curve 2 runs downwards, and the unknown number 42 has to give the values of curve 0.
    const Case cases[] = {
        {0, 0.0f, 0.5f, 1.0f},       {1, 0.0f, 0.70710677f, 1.0f}, {2, 1.0f, 0.70710677f, 0.0f},
        {3, 0.0f, 0.29289323f, 1.0f}, {4, 0.0f, 0.875f, 1.0f},      {5, 0.0f, 0.125f, 1.0f},
        {6, 0.0f, 0.5f, 1.0f},       {7, 0.0f, 0.5f, 1.0f},        {42, 0.0f, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Util::easing(c.curve, 0.0f), c.atStart, 1e-6f) << "curve " << c.curve;
        EXPECT_NEAR(Util::easing(c.curve, 0.5f), c.atHalf, 1e-6f) << "curve " << c.curve;
        EXPECT_NEAR(Util::easing(c.curve, 1.0f), c.atEnd, 1e-6f) << "curve " << c.curve;
    }
}

TEST(Animation, EasesFromTheStartValueAndFinishesAtTheEnd) {
    float value = 10.0f;
    // After 250 of 1000 ms the value is 10 + 0.25 * (20 - 10) = 12.5; the next 750 ms reach the
    // duration exactly, which already counts as finished.
    Util::Animation<float> animation(&value, 20.0f, Time::fromSeconds(1), 0);
    EXPECT_FALSE(animation.update(Time::fromMilliseconds(250)));
    EXPECT_FLOAT_EQ(value, 12.5f);
    EXPECT_TRUE(animation.update(Time::fromMilliseconds(750)));
    EXPECT_FLOAT_EQ(value, 20.0f);
    value = 3.0f; // changed meanwhile: a finished animation writes its end again
    EXPECT_TRUE(animation.update(Time::fromMilliseconds(1)));
    EXPECT_FLOAT_EQ(value, 20.0f);
}

TEST(Animation, ZeroDurationFinishesOnTheFirstUpdate) {
    float value = 1.0f;
    Util::Animation<float> animation(&value, 5.0f, Time::fromSeconds(0), 1);
    // Neither the step nor the duration has any length, so progress cannot be taken as their
    // quotient: 0 / 0 would leave NaN in the value.
    EXPECT_TRUE(animation.update(Time::fromMilliseconds(0)));
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST(Animation, CurveTwoStartsAtTheEndValueAndSnapsBackToIt) {
    float value = 0.0f;
    Util::Animation<float> animation(&value, 8.0f, Time::fromSeconds(1), 2);
    animation.update(Time::fromMilliseconds(0));
    EXPECT_FLOAT_EQ(value, 8.0f);
    animation.update(Time::fromMilliseconds(900));
    // The value is 8 times the eased progress here, so below 2 means that the curve has dropped
    // under 0.25 after 90 % of the time.
    EXPECT_LT(value, 2.0f);
    // The curve itself ends at 0, which would leave 0 in the value; the finishing step has to
    // write the end value instead.
    EXPECT_TRUE(animation.update(Time::fromMilliseconds(100)));
    EXPECT_FLOAT_EQ(value, 8.0f);
}

TEST(Animation, RealTimeDurationIsNotCutShortByDaysInTheSteps) {
    // Steps from a stopwatch carry game days as well; a real-time duration must
    // still be measured in milliseconds.
    float value = 0.0f;
    Util::Animation<float> animation(&value, 1.0f, Time::fromSeconds(1), 0);
    // Only the 500 ms count, half of the duration; the 8.75 days are what the clock below hands
    // out for half a second.
    EXPECT_FALSE(animation.update(Time(8.75, 500, false)));
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST(Animation, DelayHoldsTheTargetUntilUsedUp) {
    float value = 0.0f;
    Util::Animation<float> animation(&value, 1.0f, Time::fromSeconds(1), 0);
    animation.setDelay(Time::fromMilliseconds(100));
    EXPECT_FALSE(animation.update(Time::fromMilliseconds(100)));
    EXPECT_FLOAT_EQ(value, 0.0f);
    // The first step went entirely into the delay, so these 500 ms are half of the duration and
    // not 600 of 1000.
    animation.update(Time::fromMilliseconds(500));
    EXPECT_FLOAT_EQ(value, 0.5f);
}

// A clock whose reading the test sets.
class FixedClock : public Util::Clock {
public:
    // One second, from which the test below expects 1000 ms and 17.5 days.
    int64_t elapsedMicroseconds() const override { return 1'000'000; }
};

TEST(Clock, ElapsedCarriesGameDaysAtTheCalendarRate) {
    const FixedClock clock;
    const Time elapsed = clock.elapsed();
    EXPECT_TRUE(elapsed.isRealTime());
    EXPECT_DOUBLE_EQ(elapsed.milliseconds, 1000.0);
    EXPECT_DOUBLE_EQ(elapsed.days, 17.5);
}

TEST(Clock, TimestampIsSafeInAFileName) {
    // regex_match has to cover the whole text, so nothing but digits and hyphens passes; a colon
    // between hours and minutes would be refused by Windows in a file name.
    EXPECT_TRUE(std::regex_match(Util::timestampString(), std::regex(R"(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d)")));
}

} // namespace
