#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>

namespace Util::Serialisation {

// An owned block of memory as the get area of a stream buffer.
class membuf : public std::streambuf {
public:
    membuf(std::unique_ptr<uint8_t[]> block, uint64_t length);

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    std::unique_ptr<uint8_t[]> block;
    uint64_t length;
};

// An input stream over an owned block: data decompressed in memory is read
// with the same code as a file.
class memory_istream : public std::istream {
public:
    memory_istream(std::unique_ptr<uint8_t[]> block, uint64_t length);

private:
    membuf buffer;
};

} // namespace Util::Serialisation
