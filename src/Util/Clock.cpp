/*
 * Times real intervals on the steady clock, so wall-clock changes do not disturb them, and
 * converts them to game days. The timestamp reads the wall clock instead.
 */
#include "Util/Clock.h"

#include "Util/Time.h"

#include <chrono>
#include <ctime>

namespace Util {

namespace {

int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Clock::Clock() : start(nowNanoseconds()) {}

int64_t Clock::elapsedMicroseconds() const { return (nowNanoseconds() - start) / 1000; }

Time Clock::elapsed() const {
    // Divides as double to keep the fraction: 1500 microseconds give 1.5 milliseconds, or 0.02625
    // game days.
    const double milliseconds = static_cast<double>(elapsedMicroseconds()) / 1000.0;
    return Time(milliseconds * gameDayRate, milliseconds, false);
}

void Clock::restart() { start = nowNanoseconds(); }

std::string timestampString() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H-%M-%S", &local);
    return text;
}

} // namespace Util
