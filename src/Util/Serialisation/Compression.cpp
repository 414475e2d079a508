#include "Util/Serialisation/Compression.h"

#include "Util/Exception.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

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

// Raw deflate from a block of bytes into a growing buffer.
class Inflater {
public:
    Inflater(const uint8_t* data, uint64_t length) {
        if (length > std::numeric_limits<uInt>::max() || inflateInit2(&stream, -15) != Z_OK)
            throw DecompressionException();
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = uInt(length);
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates into the buffer's free capacity past its size; true once the
    // deflate data has ended, false when the buffer is full.
    bool run(Buffer& output) {
        const uint64_t room = std::min<uint64_t>(output.getCapacity() - output.getSize(), std::numeric_limits<uInt>::max());
        stream.next_out = output.data() + output.getSize();
        stream.avail_out = uInt(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        output.seek(output.getSize() + (room - stream.avail_out));
        if (result == Z_STREAM_END)
            return ended = true;
        // Anything else with room left means damaged or cut-off data.
        if ((result != Z_OK && result != Z_BUF_ERROR) || stream.avail_out != 0)
            throw DecompressionException();
        return false;
    }

    uint64_t consumed() const { return stream.total_in; }
    bool finished() const { return ended; }

private:
    z_stream stream{};
    bool ended = false;
};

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

Buffer gunzip(Buffer& input, uint64_t largestOutput) {
    const uint64_t length = input.getSize();
    if (length < gzipFraming)
        throw DecompressionException();
    const uint8_t* bytes = input.data();
    if (bytes[0] != 0x1F || bytes[1] != 0x8B)
        throw DecompressionException("wrong gzip signature");

    // The trailer's length is only a claim: the output grows as inflation
    // really produces bytes, so a lying or cut-off file costs no more than the
    // data it holds.
    Inflater inflater(bytes + 10, length - 10);
    // One byte beyond the limit tells data that just fits from data that does not.
    const uint64_t room = largestOutput + 1;
    Buffer output(std::min(std::max<uint64_t>(length * 4, 4096), room));
    while (!inflater.run(output)) {
        if (output.getCapacity() >= room)
            break;
        output.reserve(std::min(output.getCapacity() * 2, room));
    }
    if (output.getSize() > largestOutput || !inflater.finished())
        throw DecompressionException("gzip data larger than " + std::to_string(largestOutput) + " bytes");
    // One member and its trailer, nothing after: a second member or trailing
    // bytes would be data returned only in part.
    const uint64_t trailer = 10 + inflater.consumed();
    if (length - trailer != 8)
        throw DecompressionException();
    const uint64_t produced = output.getSize();
    if (readLittleEndian(bytes + trailer + 4) != uint32_t(produced))
        throw DecompressionException();
    if (crc32(output.data(), produced) != readLittleEndian(bytes + trailer))
        throw DecompressionException("CRC does not match");
    output.seek(0);
    return output;
}

} // namespace Util::Serialisation
