// fuzz-link: durnholt_util
// The NBT parser on arbitrary bytes: it may refuse them, never crash; what it
// accepts writes back to bytes that parse to the same tree.
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <cstring>

namespace {

using namespace Util::Serialisation;

FileStream streamOf(const uint8_t* data, size_t size) {
    auto block = std::unique_ptr<uint8_t[]>(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);
    return FileStream(std::move(block), size);
}

Buffer written(const std::vector<NBT::TagPtr>& tags) {
    Buffer buffer(64);
    for (const auto& tag : tags)
        tag->write(buffer);
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<NBT::TagPtr> tags;
    try {
        auto stream = streamOf(data, size);
        tags = NBT::Parser().readTags(stream);
    } catch (const ::Exception&) {
        return 0;
    }
    try {
        Buffer first = written(tags);
        auto again = streamOf(first.data(), first.getSize());
        Buffer second = written(NBT::Parser().readTags(again));
        if (first.getSize() != second.getSize() || std::memcmp(first.data(), second.data(), first.getSize()) != 0)
            __builtin_trap();
    } catch (const Util::Serialisation::Exception&) {
        // A tree the writer refuses (a list of unknown element type) is fine.
    }
    return 0;
}
