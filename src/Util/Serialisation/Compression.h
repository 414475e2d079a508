#pragma once

#include "Util/Serialisation/Buffer.h"

#include <cstdint>
#include <memory>

namespace Util::Serialisation {

// An owned block of bytes and its length.
struct ByteBlock {
    std::unique_ptr<uint8_t[]> data;
    uint32_t length = 0;
};

// The CRC-32 of gzip and zlib.
uint32_t crc32(const void* pointer, uint64_t count);

// A size-prefixed zlib block: the uncompressed length as 4 bytes, least
// significant first, then a zlib stream. The layers of world saves are kept so.
ByteBlock compress(const void* pointer, uint64_t length);
// The data of a size-prefixed block. The stated length is trusted only as far
// as deflate could reach from the bytes given, and must be met exactly.
ByteBlock decompress(const void* pointer, uint64_t length);

// A one-member gzip image (no optional header fields) of the input's bytes.
Buffer gzip(Buffer& input);
// The most a gzip image is inflated to unless the caller says otherwise:
// more than any schematic or level file the game reads.
constexpr uint64_t gunzipDefaultLimit = uint64_t(256) << 20;

// The data of a one-member gzip image held in the input from its first byte.
// Output beyond largestOutput, bytes after the member's trailer, or a trailer
// that does not match what was inflated: DecompressionException.
Buffer gunzip(Buffer& input, uint64_t largestOutput = gunzipDefaultLimit);

} // namespace Util::Serialisation
