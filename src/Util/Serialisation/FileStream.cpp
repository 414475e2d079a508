/*
 * Reads numbers, strings and raw bytes in sequence from a file or an owned memory block, both
 * behind one stream pointer. The constructors fix the size; later reads pass through readBytes,
 * which checks the count, fetches the bytes and advances the position. A shortage, known
 * beforehand or met while reading, ends in ParseError.
 */
#include "Util/Serialisation/FileStream.h"

#include "Util/Exception.h"
#include "Util/Serialisation/MemoryStream.h"

#include <cstring>
#include <fstream>

namespace Util::Serialisation {

FileStream::FileStream(const std::filesystem::path& path) {
    // A folder opens as a stream on this system and then fails its first read;
    // say what it is instead.
    std::error_code failed;
    // A missing path passes this test and fails at the open below.
    if (std::filesystem::exists(path, failed) && !std::filesystem::is_regular_file(path, failed))
        throw FileNotLoadable(path, "could not open: not a plain file");
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary | std::ios::ate);
    if (!*file)
        throw FileNotLoadable(path, "could not open");
    const auto end = file->tellg();
    if (end < 0)
        throw FileNotLoadable(path, "could not open");
    size = uint64_t(end);
    file->seekg(0);
    stream = std::move(file);
}

FileStream::FileStream(std::unique_ptr<uint8_t[]> block, uint64_t length)
    : stream(std::make_unique<memory_istream>(std::move(block), length)), size(length) {}

// The size is taken here, before release sets the buffer's capacity to 0.
FileStream::FileStream(Buffer&& buffer) : size(buffer.getCapacity()) {
    stream = std::make_unique<memory_istream>(buffer.release(), size);
}

void FileStream::readBytes(void* into, uint64_t count) {
    if (count > remaining())
        throw ParseError("file did not contain enough bytes");
    if (count == 0)
        return;
    // Reading from the stream's buffer directly sets no error flags, so the returned count is the
    // only sign of failure.
    const auto read = stream->rdbuf()->sgetn(static_cast<char*>(into), std::streamsize(count));
    // Bytes fetched before a shortfall still count, which keeps the position in step with the
    // stream.
    position += uint64_t(std::max<std::streamsize>(read, 0));
    if (uint64_t(read) != count)
        throw ParseError("file did not contain enough bytes");
}

void FileStream::skip(uint64_t count) {
    if (count > remaining())
        throw ParseError("file did not contain enough bytes");
    if (count == 0)
        return;
    // The position moves only once the seek has succeeded.
    const auto target = stream->rdbuf()->pubseekoff(std::streamoff(count), std::ios_base::cur, std::ios_base::in);
    if (target == std::streampos(std::streamoff(-1)))
        throw ParseError("file did not contain enough bytes");
    position += count;
}

template <typename T>
T FileStream::readNumber() {
    T value;
    readBytes(&value, sizeof(T));
    if (swap)
        reverseBytes(&value, sizeof(T));
    return value;
}

uint8_t FileStream::readByte() {
    uint8_t value;
    readBytes(&value, 1);
    return value;
}

uint16_t FileStream::readShort() { return readNumber<uint16_t>(); }
int32_t FileStream::readInt() { return readNumber<int32_t>(); }
int64_t FileStream::readLong() { return readNumber<int64_t>(); }
float FileStream::readFloat() { return readNumber<float>(); }
double FileStream::readDouble() { return readNumber<double>(); }

std::string FileStream::readString(uint64_t count) {
    // Checked before the string is made, so a damaged length is refused instead of allocating that
    // many bytes.
    if (count > remaining())
        throw ParseError("file did not contain enough bytes");
    std::string text(count, '\0');
    readBytes(text.data(), count);
    return text;
}

} // namespace Util::Serialisation
