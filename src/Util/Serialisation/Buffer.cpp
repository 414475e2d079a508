/*
 * Holds bytes in a block that normally grows by doubling, with one cursor for writes and reads.
 * Writes make room first, copy, then advance the cursor and extend the size if they passed it;
 * reads check the remaining bytes first and throw without moving the cursor. The methods keep
 * position <= size <= capacity and fill new space past the size with zeros, which a forward seek
 * then exposes.
 */
#include "Util/Serialisation/Buffer.h"

#include "Platform/Files/AtomicFile.h"

#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/FileNotWritable.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

namespace Util::Serialisation {

namespace {

std::unique_ptr<uint8_t[]> zeroedBlock(uint64_t count) { return std::unique_ptr<uint8_t[]>(new uint8_t[count]()); }

// Copying through a local lets the pointer have any alignment, which a direct access as T would
// not.
template <typename T>
void swapInPlace(void* pointer, T (*swap)(T)) {
    T value;
    std::memcpy(&value, pointer, sizeof(T));
    value = swap(value);
    std::memcpy(pointer, &value, sizeof(T));
}

} // namespace

void reverseBytes(void* pointer, uint64_t count) {
    // The widths of numbers come first: they are reversed for every number
    // read or written.
    switch (count) {
    case 1:
        return;
    case 2:
        return swapInPlace<uint16_t>(pointer, [](uint16_t v) -> uint16_t { return __builtin_bswap16(v); });
    case 4:
        return swapInPlace<uint32_t>(pointer, [](uint32_t v) -> uint32_t { return __builtin_bswap32(v); });
    case 8:
        return swapInPlace<uint64_t>(pointer, [](uint64_t v) -> uint64_t { return __builtin_bswap64(v); });
    default:
        // A count of 0 passes and reverses nothing.
        DH_REQUIRE(count % 2 == 0, "Odd number of bytes");
        std::reverse(static_cast<uint8_t*>(pointer), static_cast<uint8_t*>(pointer) + count);
    }
}

Buffer::Buffer(uint64_t capacity) : block(zeroedBlock(capacity)), capacity(capacity) {}

Buffer::Buffer(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        throw FileNotLoadable(path, "could not open");
    // The file was opened at its end, so this is its length; -1 means failure and must be caught
    // before the unsigned cast turns it into a huge size.
    const auto length = file.tellg();
    if (length < 0)
        throw FileNotLoadable(path, "could not open");
    capacity = size = uint64_t(length);
    block = zeroedBlock(capacity);
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(block.get()), std::streamsize(size)))
        throw FileNotLoadable(path, "could not read");
}

void Buffer::save(const std::filesystem::path& path) const {
    try {
        Files::writeAtomically(path, std::string_view(reinterpret_cast<const char*>(block.get()), size_t(size)));
    } catch (const Files::WriteError& error) {
        throw FileNotWritable(path, error.reason());
    }
}

template <typename T>
void Buffer::writeNumber(T value, bool bigEndian) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // swap is true on a little-endian machine, so the bytes turn round when the wanted order
    // differs from the machine's. writeShort(0x0102) stores 01 02 on either kind.
    if (swap == bigEndian)
        reverseBytes(bytes, sizeof(T));
    writeBytes(bytes, sizeof(T));
}

void Buffer::writeByte(uint8_t value) { writeBytes(&value, 1); }
void Buffer::writeShort(int16_t value) { writeNumber(value, true); }
void Buffer::writeInt(int32_t value, bool littleEndian) { writeNumber(value, !littleEndian); }
void Buffer::writeLong(int64_t value) { writeNumber(value, true); }
void Buffer::writeFloat(float value) { writeNumber(value, true); }
void Buffer::writeDouble(double value) { writeNumber(value, true); }

void Buffer::writeBytes(const void* pointer, uint64_t count) {
    // Room comes first because growing replaces the block; the source must not lie in this buffer,
    // whose old block is then freed.
    reserveFor(count);
    if (count)
        std::memcpy(block.get() + position, pointer, count);
    position += count;
    // Overwriting inside the data leaves the size alone: with a size of 10, 4 bytes at 2 keep it,
    // and 4 bytes at 8 make it 12.
    size = std::max(size, position);
}

void Buffer::writeString(const std::string& text) { writeBytes(text.data(), text.size()); }

void Buffer::seek(uint64_t newPosition) {
    while (newPosition > capacity)
        grow();
    position = newPosition;
    size = std::max(size, position);
}

void Buffer::requireReadable(uint64_t count) const {
    // Comparing with size - position avoids the overflow of position + count; the first test keeps
    // that subtraction from wrapping.
    if (position > size || count > size - position)
        throw ParseError("file did not contain enough bytes");
}

std::string Buffer::readString(uint64_t count) {
    requireReadable(count);
    std::string text(reinterpret_cast<const char*>(block.get() + position), count);
    position += count;
    return text;
}

uint8_t Buffer::readByte() {
    requireReadable(1);
    return block[position++];
}

int32_t Buffer::readInt(bool littleEndian) {
    requireReadable(4);
    int32_t value;
    std::memcpy(&value, block.get() + position, 4);
    // The same test as in writeNumber, for the opposite flag.
    if (swap != littleEndian)
        reverseBytes(&value, 4);
    position += 4;
    return value;
}

void Buffer::grow() {
    // A buffer made empty still has to take a write.
    reserve(capacity ? capacity * 2 : 4);
}

void Buffer::reserve(uint64_t wanted) {
    if (wanted <= capacity)
        return;
    // Zeroing only what the copy does not cover: growth is what large
    // writes spend their time on.
    auto bigger = std::unique_ptr<uint8_t[]>(new uint8_t[wanted]);
    // After release the block is null, and memcpy must not be given that even for no bytes.
    if (size)
        std::memcpy(bigger.get(), block.get(), size);
    std::memset(bigger.get() + size, 0, wanted - size);
    block = std::move(bigger);
    capacity = wanted;
}

void Buffer::reserveFor(uint64_t count) {
    while (position + count > capacity)
        grow();
}

std::unique_ptr<uint8_t[]> Buffer::release() {
    // The caller must read the size or capacity beforehand, as both are 0 from here on.
    position = size = capacity = 0;
    return std::move(block);
}

} // namespace Util::Serialisation
