#include "Util/Performance/ProgramClock.h"

#include <atomic>
#include <chrono>

namespace Util::Performance {

namespace {

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<int64_t>& programStart() {
    static std::atomic<int64_t> start{steadyNanoseconds()};
    return start;
}

} // namespace

void setProgramStart() { programStart().store(steadyNanoseconds(), std::memory_order_relaxed); }

int64_t elapsedMicroseconds() {
    // The start first: on the very first call it is taken right here.
    const int64_t start = programStart().load(std::memory_order_relaxed);
    return (steadyNanoseconds() - start) / 1000;
}

} // namespace Util::Performance
