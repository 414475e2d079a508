#pragma once

#include <cstdint>
#include <limits>

namespace Simulation::Data::Operations {

// A process-wide count of a pass's runs that the passes test for multiples
// ("every 24th", "every 30th"). It starts over at 0 before it would leave the
// int range, at a multiple of every period the passes use, so the pattern of
// multiples never breaks and the count sent to a shader stays a valid int.
class PassCounter {
public:
    // Divisible by 24, 30 and 360.
    static constexpr std::int64_t wrapAt =
        std::int64_t(std::numeric_limits<std::int32_t>::max()) / 720 * 720;

    // The count before this run, and then one more.
    std::int32_t next() {
        const std::int64_t current = count;
        count = (count + 1) % wrapAt;
        return std::int32_t(current);
    }
    std::int32_t peek() const { return std::int32_t(count); }
    // For tests that start near the end of the range.
    void set(std::int64_t value) { count = ((value % wrapAt) + wrapAt) % wrapAt; }

private:
    std::int64_t count = 0;
};

} // namespace Simulation::Data::Operations
