#pragma once

#include "Util/Clock.h"

namespace Util {

// Either real time (milliseconds of the wall clock) or game time (days of the
// calendar, 360 to a year, 90 to a season). Comparisons and ratios look at the
// component that matches the kind.
struct Time {
    double days = 0;
    double milliseconds = 0;
    bool gameTime = true;

    Time() = default;
    Time(double days, double milliseconds, bool gameTime) : days(days), milliseconds(milliseconds), gameTime(gameTime) {}

    static Time fromDays(double d) { return {d, 0, true}; }
    static Time fromHours(double h) { return {h / 24.0, 0, true}; }
    static Time fromSeasons(double s) { return {s * 90.0, 0, true}; }
    static Time fromYears(double y) { return {y * 360.0, 0, true}; }
    static Time fromMilliseconds(double x) { return {0, x, false}; }
    static Time fromSeconds(double x) { return {0, x * 1000.0, false}; }
    static Time fromMinutes(double x) { return {0, x * 60000.0, false}; }
    static Time fromRealDays(double x) { return {0, x * 86400000.0, false}; }
    // Real time since the program's globals were set up, to the microsecond.
    static Time sinceStart();

    Time operator-(const Time& other) const { return {days - other.days, milliseconds - other.milliseconds, gameTime}; }
    Time& operator+=(const Time& other);
    Time& operator-=(const Time& other);
    Time operator/(double divisor) const { return {days / divisor, milliseconds / divisor, gameTime}; }
    double operator/(const Time& other) const { return gameTime ? days / other.days : milliseconds / other.milliseconds; }

    bool operator<(const Time& other) const;
    bool operator>(const Time& other) const;
    bool operator>=(const Time& other) const;

    bool isRealTime() const { return !gameTime; }
    bool isZero() const { return gameTime ? days == 0 : days == 0 && milliseconds == 0; }
    double years() const { return days / 360.0; }
    double seasons() const { return days / 90.0; }
    double dayOfYear() const;
    double dayOfSeason() const;
    // 0 to 7.
    int eighthOfYear() const;
    double seconds() const { return milliseconds / 1000.0; }
    double getMilliseconds() const { return milliseconds; }
    // Subtracts in place; true when the result is below zero.
    bool subtractIsNegative(const Time& other);
};

// Fires once per period of time added to it.
class Interval {
public:
    explicit Interval(Time period);

    // True when the accumulated time passed the period (one period is then taken off).
    bool add(const Time& time);
    // Adds the real time since the last tick.
    bool tick();

private:
    Time accumulated;
    Time period;
    Clock clock;
};

} // namespace Util
