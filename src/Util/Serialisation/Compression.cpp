#include "Util/Serialisation/Compression.h"

#include "Util/Exception.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <limits>

namespace Util::Serialisation {

namespace {

constexpr uint8_t gzipHeader[10] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
constexpr uint64_t gzipFraming = 18;

// Deflate cannot expand more than about 1032 to 1, so a stated length beyond
// that is a lie; beyond the hard cap no world layer can reach.
constexpr uint64_t deflateMaxRatio = 1032;
constexpr uint64_t maxDecompressedSize = uint64_t(1) << 31;

bool plausibleLength(uint64_t stated, uint64_t compressedBytes) {
    return stated <= maxDecompressedSize && stated <= compressedBytes * deflateMaxRatio + 64;
}

uint32_t readLittleEndian(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

using Decompressor = std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>;

Decompressor makeDecompressor() {
    Decompressor decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decompressor)
        throw DecompressionException();
    return decompressor;
}

} // namespace

ByteBlock compress(const void* pointer, uint64_t length) {
    if (length > std::numeric_limits<uint32_t>::max())
        throw CompressionException();
    uLongf bound = compressBound(uLong(length));
    ByteBlock block;
    block.data.reset(new uint8_t[bound + 4]);
    const int result = compress2(block.data.get() + 4, &bound, static_cast<const Bytef*>(pointer), uLong(length),
                                 Z_DEFAULT_COMPRESSION);
    if (result != Z_OK)
        throw CompressionException();
    for (int i = 0; i < 4; ++i)
        block.data[size_t(i)] = uint8_t(length >> (8 * i));
    block.length = uint32_t(bound + 4);
    return block;
}

ByteBlock decompress(const void* pointer, uint64_t length) {
    if (length < 4)
        throw DecompressionException();
    const auto* bytes = static_cast<const uint8_t*>(pointer);
    const uint32_t stated = readLittleEndian(bytes);
    if (!plausibleLength(stated, length - 4))
        throw DecompressionException();
    ByteBlock block;
    block.data.reset(new uint8_t[stated ? stated : 1]);
    block.length = stated;
    auto decompressor = makeDecompressor();
    // No room for a shorter result: a block that does not fill its stated
    // length is as damaged as one that overflows it.
    if (libdeflate_zlib_decompress(decompressor.get(), bytes + 4, length - 4, block.data.get(), stated, nullptr) !=
        LIBDEFLATE_SUCCESS)
        throw DecompressionException();
    return block;
}

Buffer gzip(Buffer& input) {
    const uint64_t length = input.getSize();
    if (length > std::numeric_limits<uInt>::max())
        throw CompressionException();
    Buffer output(4096);
    output.writeBytes(gzipHeader, sizeof(gzipHeader));
    input.seek(0);

    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw CompressionException();
    const uLong bound = deflateBound(&stream, uLong(length));
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[bound]);
    stream.next_in = input.data();
    stream.avail_in = uInt(length);
    stream.next_out = scratch.get();
    stream.avail_out = uInt(bound);
    const int result = deflate(&stream, Z_FINISH);
    const uint64_t produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw CompressionException();

    output.writeBytes(scratch.get(), produced);
    output.writeInt(int32_t(crc32(input.data(), length)), true);
    output.writeInt(int32_t(uint32_t(length)), true);
    return output;
}

Buffer gunzip(Buffer& input) {
    const uint64_t length = input.getSize();
    if (length < gzipFraming)
        throw DecompressionException();
    const uint8_t* bytes = input.data();
    if (bytes[0] != 0x1F || bytes[1] != 0x8B)
        throw DecompressionException("wrong gzip signature");
    const uint32_t storedCrc = readLittleEndian(bytes + length - 8);
    const uint32_t stated = readLittleEndian(bytes + length - 4);
    if (!plausibleLength(stated, length - gzipFraming))
        throw DecompressionException();

    Buffer output(stated);
    auto decompressor = makeDecompressor();
    if (libdeflate_deflate_decompress(decompressor.get(), bytes + 10, length - gzipFraming, output.data(), stated,
                                      nullptr) != LIBDEFLATE_SUCCESS)
        throw DecompressionException();
    output.seek(stated);
    output.seek(0);
    if (crc32(output.data(), stated) != storedCrc)
        throw DecompressionException("CRC does not match");
    return output;
}

} // namespace Util::Serialisation
