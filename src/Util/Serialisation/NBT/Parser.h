#pragma once

#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <optional>
#include <string>
#include <vector>

namespace Util::Serialisation::NBT {

// Reads named tags back into a tree. The data may come from anywhere, so
// nesting, counts and allocations are bounded by what the data can hold:
// a damaged or hostile file gives ParseError, never a crash or a huge block.
class Parser {
public:
    static constexpr int maxDepth = 512;
    // What one parse may hold in memory: this many bytes per byte of input,
    // and a fixed allowance so small files are never limited. Save-shaped
    // data holds 15 to 30 per byte; a list of millions of empty compounds
    // (one byte each on the wire, a hundred in memory) is refused.
    static constexpr uint64_t memoryPerInputByte = 48;
    static constexpr uint64_t memoryAllowance = uint64_t(1) << 20;

    // The named tags from the stream's position up to a closing 0 byte, the end
    // of the data, or a tag named stopName (which is left unread, with
    // everything after it).
    std::vector<TagPtr> readTags(FileStream& stream, const std::optional<std::string>& stopName = std::nullopt);

    // Byte arrays anywhere inside a compound of this name are checked to be
    // whole and then passed over: they come back named but empty. A reader that
    // wants only what surrounds large arrays still sees the whole tree, so it
    // gives the same answer as a full read about everything it does look at.
    std::optional<std::string> skipArraysInside;
    // A reader that knows how large a valid tree of its own can be holds a
    // parse to that, below the budget the input's size gives.
    std::optional<uint64_t> memoryLimit;
    // The payload of one tag of the given type; nothing when the name is the
    // stop name.
    TagPtr readTag(FileStream& stream, uint8_t typeId, const std::string& name,
                   const std::optional<std::string>& stopName = std::nullopt);

private:
    TagPtr readPayload(FileStream& stream, uint8_t typeId, std::string name, const std::optional<std::string>& stopName);
    TagPtr readList(FileStream& stream, std::string name, const std::optional<std::string>& stopName);
    int32_t readCount(FileStream& stream, uint64_t bytesPerElement);
    // Counts memory the tree will hold against the budget of the input's size.
    void charge(const FileStream& stream, uint64_t bytes);

    bool stop = false;
    int depth = 0;
    int skippingDepth = 0;
    // Ends in a list take no bytes each; their total is capped so a few bytes
    // cannot ask for billions of tags.
    uint64_t emptyElements = 0;
    uint64_t memoryHeld = 0;
};

// The single root tag of an uncompressed NBT file.
TagPtr parseFile(const std::filesystem::path& path);

} // namespace Util::Serialisation::NBT
