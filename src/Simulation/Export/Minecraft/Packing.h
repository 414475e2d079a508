#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Simulation::Export::Minecraft {

// Fixed-width entries packed into longs, lowest bits first; an entry never
// spans two longs, so the high bits of a long may stay unused. bits is 1 to 32.
std::vector<int64_t> packLongs(const std::vector<int32_t>& values, int bits);
// The same longs into out, which holds packedLongCount of them.
void packLongs(const uint8_t* values, size_t count, int bits, int64_t* out);
void packLongs(const int32_t* values, size_t count, int bits, int64_t* out);
size_t packedLongCount(size_t count, int bits);
// Every entry the longs hold, or at most limit of them.
std::vector<int32_t> unpackLongs(const std::vector<int64_t>& longs, int bits, size_t limit = SIZE_MAX);

// ceil(log2 n), exact for powers of two; 0 for n of 0 or 1.
int bitsFor(size_t n);
// The width of block-state entries: never below 4.
inline int blockBitsFor(size_t paletteSize) { return bitsFor(paletteSize) < 4 ? 4 : bitsFor(paletteSize); }

} // namespace Simulation::Export::Minecraft
