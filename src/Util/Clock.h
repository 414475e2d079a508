#pragma once

#include <cstdint>
#include <string>

namespace Util {

struct Time;

// A stopwatch over the steady clock. Its elapsed time also carries the game
// days that pass in it at the calendar's rate.
class Clock {
public:
    Clock();

    virtual int64_t elapsedMicroseconds() const;
    Time elapsed() const;
    void restart();

    const double gameDayRate = 0.0175; // game days per real millisecond

private:
    int64_t start;
};

// The local date and time as "%Y-%m-%d-%H-%M-%S", safe in a file name.
std::string timestampString();

} // namespace Util
