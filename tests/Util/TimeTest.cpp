/*
 * Checks the calendar arithmetic of times, which count either days or real milliseconds, and the
 * intervals that fire as such times are added up.
 */
#include "Util/Time.h"

#include <gtest/gtest.h>

namespace {

using Util::Time;

TEST(Time, CalendarQueries) {
    const Time year = Time::fromDays(400);
    // A year has 360 days, so day 400 is day 40 of the second year. An eighth is 45 days: day 40
    // lies in eighth 0, and day 359.9 in eighth 7.
    EXPECT_DOUBLE_EQ(year.years(), 400.0 / 360.0);
    EXPECT_DOUBLE_EQ(year.dayOfYear(), 40.0);
    EXPECT_EQ(year.eighthOfYear(), 0);
    EXPECT_EQ(Time::fromDays(719.9).eighthOfYear(), 7);
    EXPECT_DOUBLE_EQ(Time::fromDays(100).dayOfSeason(), 10.0);
    EXPECT_EQ(Time::fromDays(-10).eighthOfYear(), 0);
    EXPECT_DOUBLE_EQ(Time::fromYears(1).days, 360.0);
    EXPECT_DOUBLE_EQ(Time::fromSeasons(1).days, 90.0);
    EXPECT_DOUBLE_EQ(Time::fromHours(12).days, 0.5);
    EXPECT_DOUBLE_EQ(Time::fromMinutes(1).seconds(), 60.0);
}

TEST(Time, ComparisonsUseTheComponentOfTheKind) {
    EXPECT_TRUE(Time::fromSeconds(1) < Time::fromMilliseconds(1500));
    EXPECT_FALSE(Time::fromSeconds(1) > Time::fromMilliseconds(1500));
    // Mixed kinds compare days: five real seconds carry no days.
    EXPECT_TRUE(Time::fromSeconds(5) < Time::fromDays(1));
    // The flag picks the component that counts: the zero days with true, the 5 with false.
    EXPECT_TRUE(Time(0, 5, true).isZero());
    EXPECT_FALSE(Time(0, 5, false).isZero());
    EXPECT_DOUBLE_EQ(Time::fromSeconds(3) / Time::fromSeconds(2), 1.5);
    EXPECT_DOUBLE_EQ(Time::fromDays(3) / Time::fromDays(6), 0.5);
}

TEST(Time, SubtractIsNegative) {
    Time t = Time::fromSeconds(1);
    EXPECT_FALSE(t.subtractIsNegative(Time::fromMilliseconds(400)));
    // The first call left 600 ms in t, so taking off 700 gives -100.
    EXPECT_TRUE(t.subtractIsNegative(Time::fromMilliseconds(700)));
    EXPECT_DOUBLE_EQ(t.getMilliseconds(), -100.0);
}

TEST(Interval, FiresOncePerPeriodAndKeepsTheRest) {
    Util::Interval interval(Time::fromMinutes(1));
    // 150 s fires once and leaves 90 s, enough for the next call to fire with 1 ms more.
    EXPECT_TRUE(interval.add(Time::fromSeconds(150)));
    EXPECT_TRUE(interval.add(Time::fromMilliseconds(1)));
    EXPECT_FALSE(interval.add(Time::fromSeconds(20))); // 30.001 s were left
}

TEST(Interval, ExactlyOnePeriodDoesNotFire) {
    Util::Interval interval(Time::fromDays(2));
    // The sum must exceed the period. These 2 days are kept, so the next half day fires.
    EXPECT_FALSE(interval.add(Time::fromDays(2)));
    EXPECT_TRUE(interval.add(Time::fromDays(0.5)));
}

} // namespace
