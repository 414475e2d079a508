/*
 * Packs small integers into 64-bit longs and unpacks them again, a whole number of entries per
 * long. Both packLongs pointer overloads and the vector one share packEntries, and packedLongCount
 * sizes the output by the same rule, so the layouts agree. The width check comes before the
 * division by bits.
 */
#include "Simulation/Export/Minecraft/Packing.h"

#include "Util/Assert.h"

#include <algorithm>
#include <bit>
#include <type_traits>

namespace Simulation::Export::Minecraft {

namespace {

uint64_t maskOf(int bits) { return (uint64_t(1) << bits) - 1; }

void requireWidth(int bits) { DH_REQUIRE(bits >= 1 && bits <= 32, "invalid entry width"); }

template <typename Entry>
void packEntries(const Entry* values, size_t count, int bits, int64_t* out) {
    requireWidth(bits);
    // Rounds down: 5-bit entries go 12 to a long, leaving the top 4 bits zero.
    const size_t perLong = size_t(64 / bits);
    const uint64_t mask = maskOf(bits);
    // Every section of an export goes through here: one long at a time, no
    // division per entry.
    for (size_t first = 0, at = 0; first < count; first += perLong, ++at) {
        const size_t end = std::min(count, first + perLong);
        uint64_t packed = 0;
        // Runs from last to first so the first entry ends lowest: 1, 2, 3 at 4 bits give 0x321.
        for (size_t i = end; i-- > first;)
            packed = packed << bits | (uint64_t(std::make_unsigned_t<Entry>(values[i])) & mask);
        out[at] = int64_t(packed);
    }
}

} // namespace

std::vector<int64_t> packLongs(const std::vector<int32_t>& values, int bits) {
    std::vector<int64_t> longs(packedLongCount(values.size(), bits));
    packEntries(values.data(), values.size(), bits, longs.data());
    return longs;
}

void packLongs(const uint8_t* values, size_t count, int bits, int64_t* out) {
    packEntries(values, count, bits, out);
}

void packLongs(const int32_t* values, size_t count, int bits, int64_t* out) {
    packEntries(values, count, bits, out);
}

size_t packedLongCount(size_t count, int bits) {
    requireWidth(bits);
    const size_t perLong = size_t(64 / bits);
    // Rounds up: 4096 entries at 5 bits take 342 longs.
    return (count + perLong - 1) / perLong;
}

std::vector<int32_t> unpackLongs(const std::vector<int64_t>& longs, int bits, size_t limit) {
    requireWidth(bits);
    const size_t perLong = size_t(64 / bits);
    const uint64_t mask = maskOf(bits);
    // Without a limit, unused slots in the last long come back as extra zeros.
    std::vector<int32_t> values(std::min(longs.size() * perLong, limit));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = int32_t(uint32_t(uint64_t(longs[i / perLong]) >> (bits * (i % perLong)) & mask));
    return values;
}

// The width of the largest index, n - 1: 16 gives 4, 17 gives 5.
int bitsFor(size_t n) { return n <= 1 ? 0 : int(std::bit_width(n - 1)); }

} // namespace Simulation::Export::Minecraft
