/*
 * Sums and differences work on both components of a Time at once, while a comparison looks at one:
 * milliseconds when both sides are real time, days otherwise. Interval rests on this, adding time
 * up and comparing the sum with its period.
 */
#include "Util/Time.h"

#include <chrono>
#include <cmath>

namespace Util {

namespace {

const auto programStart = std::chrono::steady_clock::now();

bool compareMilliseconds(const Time& a, const Time& b) { return a.isRealTime() && b.isRealTime(); }

} // namespace

Time Time::sinceStart() {
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - programStart).count();
    // The integer division drops what is below a microsecond: 1234567 ns becomes 1234, then 1.234
    // ms.
    return fromMilliseconds(static_cast<double>(nanoseconds / 1000) / 1000.0);
}

Time& Time::operator+=(const Time& other) {
    days += other.days;
    milliseconds += other.milliseconds;
    return *this;
}

Time& Time::operator-=(const Time& other) {
    days -= other.days;
    milliseconds -= other.milliseconds;
    return *this;
}

bool Time::operator<(const Time& other) const {
    return compareMilliseconds(*this, other) ? milliseconds < other.milliseconds : days < other.days;
}

bool Time::operator>(const Time& other) const {
    return compareMilliseconds(*this, other) ? milliseconds > other.milliseconds : days > other.days;
}

bool Time::operator>=(const Time& other) const {
    return compareMilliseconds(*this, other) ? milliseconds >= other.milliseconds : days >= other.days;
}

// 725 days are two whole years and a bit, which leaves 5. Truncation goes towards zero, so -10
// stays -10.
double Time::dayOfYear() const { return days - 360.0 * std::trunc(years()); }

double Time::dayOfSeason() const { return days - 90.0 * std::trunc(seasons()); }

int Time::eighthOfYear() const {
    const int eighth = (static_cast<int>(days) % 360) / 45;
    return eighth < 0 ? 0 : eighth;
}

bool Time::subtractIsNegative(const Time& other) {
    *this -= other;
    return *this < fromMilliseconds(0);
}

// The sum must start as the period's kind: a game-time zero would make a real-time period compare
// by days and never fire.
Interval::Interval(Time period) : accumulated(period.gameTime ? Time() : Time::fromMilliseconds(0)), period(period) {}

bool Interval::add(const Time& time) {
    accumulated += time;
    // At most one period comes off per call: 25 added to a period of 10 returns true and leaves 15
    // for the next call.
    if (accumulated > period) {
        accumulated -= period;
        return true;
    }
    return false;
}

bool Interval::tick() {
    const Time elapsed = clock.elapsed();
    clock.restart();
    return add(elapsed);
}

} // namespace Util
