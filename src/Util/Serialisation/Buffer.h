#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Util::Serialisation {

// Reverses count bytes in place; count is 1 or even.
void reverseBytes(void* pointer, uint64_t count);

// A growable block of bytes with one cursor for writes and reads. Numbers go
// in most significant byte first, the order of NBT; the gzip trailer needs
// 32-bit numbers the other way round.
class Buffer {
public:
    explicit Buffer(uint64_t capacity);
    // The whole file; FileNotLoadable "could not open" when it cannot be read.
    explicit Buffer(const std::filesystem::path& path);
    Buffer(Buffer&&) noexcept = default;
    Buffer& operator=(Buffer&&) noexcept = default;

    // Writes bytes 0 to size through a temporary file renamed into place, so a
    // crash mid-write keeps the old file.
    void save(const std::filesystem::path& path) const;

    void writeByte(uint8_t value);
    void writeShort(int16_t value);
    void writeInt(int32_t value, bool littleEndian = false);
    void writeLong(int64_t value);
    void writeFloat(float value);
    void writeDouble(double value);
    void writeBytes(const void* pointer, uint64_t count);
    void writeString(const std::string& text);

    // Moves the cursor; passing the end extends the size (and the capacity).
    void seek(uint64_t position);

    // Reads stop at the size: ParseError "file did not contain enough bytes".
    std::string readString(uint64_t count);
    uint8_t readByte();
    int32_t readInt(bool littleEndian = false);

    // Doubles the capacity.
    void grow();
    // Makes the capacity at least the given count in one step, for writers
    // that know their size ahead.
    void reserve(uint64_t wanted);

    uint8_t* data() { return block.get(); }
    const uint8_t* data() const { return block.get(); }
    uint64_t getPosition() const { return position; }
    uint64_t getSize() const { return size; }
    uint64_t getCapacity() const { return capacity; }

    // Hands the block over; the buffer is empty afterwards.
    std::unique_ptr<uint8_t[]> release();

private:
    template <typename T>
    void writeNumber(T value, bool bigEndian);
    void reserveFor(uint64_t count);
    void requireReadable(uint64_t count) const;

    std::unique_ptr<uint8_t[]> block;
    uint64_t position = 0;
    uint64_t capacity = 0;
    uint64_t size = 0;
    bool swap = std::endian::native == std::endian::little;
};

} // namespace Util::Serialisation
