/*
 * Turns tag trees into bytes and bytes into tag trees in memory, so a test of either direction
 * needs no file.
 */
#pragma once

#include "Util/Serialisation/NBT/Parser.h"

#include <cstring>
#include <vector>

// Byte-level helpers shared by the NBT tests.
namespace NbtSupport {

using Bytes = std::vector<uint8_t>;

inline Bytes written(const Util::Serialisation::NBT::Tag& tag) {
    Util::Serialisation::Buffer buffer(4);
    tag.write(buffer);
    return Bytes(buffer.data(), buffer.data() + buffer.getSize());
}

inline Util::Serialisation::FileStream streamOf(const Bytes& bytes) {
    auto block = std::unique_ptr<uint8_t[]>(new uint8_t[bytes.size() + 1]);
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (!bytes.empty())
        std::memcpy(block.get(), bytes.data(), bytes.size());
    // The stream is told the true size, not the one byte more that was allocated.
    return Util::Serialisation::FileStream(std::move(block), bytes.size());
}

inline std::vector<Util::Serialisation::NBT::TagPtr> parsed(const Bytes& bytes,
                                                           const std::optional<std::string>& stop = std::nullopt) {
    auto stream = streamOf(bytes);
    return Util::Serialisation::NBT::Parser().readTags(stream, stop);
}

} // namespace NbtSupport
