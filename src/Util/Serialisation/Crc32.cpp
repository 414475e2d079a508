/*
 * Computes a CRC-32 byte by byte with a 256-entry table, built on the first call and shared by
 * later ones.
 */
#include "Util/Serialisation/Compression.h"

#include <array>

namespace Util::Serialisation {

namespace {

const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Eight single-bit steps, lowest bit first: 128 shifts down to 1 in seven and becomes
            // 0xEDB88320 in the eighth.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    return table;
}

} // namespace

uint32_t crc32(const void* pointer, uint64_t count) {
    const auto& table = crcTable();
    const auto* bytes = static_cast<const uint8_t*>(pointer);
    // Starting from all ones lets leading zero bytes change the result; a count of 0 gives 0.
    uint32_t c = 0xFFFFFFFFu;
    for (uint64_t i = 0; i < count; ++i)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace Util::Serialisation
