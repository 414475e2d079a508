/*
 * Lets an owned block of memory be read and repositioned through the standard istream interface,
 * without copying its bytes.
 */
#include "Util/Serialisation/MemoryStream.h"

namespace Util::Serialisation {

membuf::membuf(std::unique_ptr<uint8_t[]> owned, uint64_t length) : block(std::move(owned)), length(length) {
    char* begin = reinterpret_cast<char*>(block.get());
    setg(begin, begin, begin + length);
}

membuf::pos_type membuf::seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) {
    off_type base = 0;
    if (direction == std::ios_base::cur)
        base = gptr() - eback();
    else if (direction == std::ios_base::end)
        base = off_type(length);
    // The end itself is a valid target: in a 10-byte block, -4 from the end gives 6, while 11
    // fails and leaves the position unchanged.
    const off_type target = base + offset;
    if (target < 0 || target > off_type(length))
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

membuf::pos_type membuf::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

memory_istream::memory_istream(std::unique_ptr<uint8_t[]> block, uint64_t length)
    : std::istream(nullptr), buffer(std::move(block), length) {
    // The base is built before the buffer member, so it starts with none; setting it here also
    // clears the bad state.
    rdbuf(&buffer);
}

} // namespace Util::Serialisation
