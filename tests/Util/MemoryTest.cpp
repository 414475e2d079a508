/*
 * Feeds made-up meminfo and control group texts to availableFrom and compares the bytes it
 * returns, then asks available about the real machine.
 */
#include "Util/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(Memory, AvailableIsTheSystemsOrTheControlGroupsWhicheverIsLess) {
    const std::string meminfo = "MemTotal:       24000000 kB\nMemFree:         1000000 kB\n"
                                "MemAvailable:    2000000 kB\nBuffers:           10000 kB\n";
    struct Case {
        const char* name;
        std::string meminfo, limit, usage;
        std::uint64_t expected;
    };
    // Meminfo counts in kB, so 2000000 becomes 2048000000 bytes. A limit of 1000000000 with
    // 400000000 used leaves 600000000, and usage above the limit gives 0 instead of wrapping
    // round. With no figure at all the result is the largest value.
    const std::vector<Case> cases = {
        {"no control group", meminfo, "", "", 2048000000},
        {"cgroup v2 without a limit", meminfo, "max\n", "5000\n", 2048000000},
        {"cgroup v1 without a limit", meminfo, "9223372036854771712\n", "5000\n", 2048000000},
        {"a limit below the system's", meminfo, "1000000000\n", "400000000\n", 600000000},
        {"a group past its limit", meminfo, "1000000000\n", "1200000000\n", 0},
        {"no MemAvailable line", "MemTotal: 100 kB\n", "", "", std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Util::Memory::availableFrom(c.meminfo, c.limit, c.usage), c.expected);
    }
    EXPECT_GT(Util::Memory::available(), 0u);
}

} // namespace
