#pragma once

#include "Util/Serialisation/Buffer.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>

namespace Util::Serialisation {

// A sequential big-endian reader over a file or a block of memory. Every read
// that cannot deliver all its bytes throws ParseError "file did not contain
// enough bytes"; nothing is allocated for bytes the data does not hold.
class FileStream {
public:
    // FileNotLoadable "could not open" when the file cannot be read, or is a
    // folder or anything else that is not a plain file.
    explicit FileStream(const std::filesystem::path& path);
    FileStream(std::unique_ptr<uint8_t[]> block, uint64_t length);
    // Offers the buffer's whole capacity.
    explicit FileStream(Buffer&& buffer);
    FileStream(FileStream&&) noexcept = default;
    FileStream& operator=(FileStream&&) noexcept = default;

    bool hasMore() const { return position < size; }
    uint64_t remaining() const { return size - position; }
    uint64_t getSize() const { return size; }

    uint8_t readByte();
    uint16_t readShort();
    int32_t readInt();
    int64_t readLong();
    float readFloat();
    double readDouble();
    std::string readString(uint64_t count);
    void readBytes(void* into, uint64_t count);
    // Moves past bytes that are not wanted, after checking that they are there.
    void skip(uint64_t count);

private:
    template <typename T>
    T readNumber();

    std::unique_ptr<std::istream> stream;
    uint64_t size = 0;
    // Kept here rather than asked of the stream: the reads are sequential and
    // asking a file stream costs a system call.
    uint64_t position = 0;
    bool swap = std::endian::native == std::endian::little;
};

} // namespace Util::Serialisation
