#pragma once

#include "Util/Serialisation/Buffer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Util::Serialisation::NBT {

// A named binary tag: the one structured binary format of the game. Numbers
// are big-endian; names and strings are written as their raw bytes.
class Tag {
public:
    Tag(uint8_t typeId, std::string name) : typeId(typeId), name(std::move(name)) {}
    virtual ~Tag() = default;
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag&) = delete;

    // The whole named tag: type, name, payload.
    virtual void write(Buffer& buffer) const;
    virtual void writePayload(Buffer& buffer) const = 0;
    // Bytes the payload takes on the wire, so a writer sizes its buffer once.
    virtual uint64_t payloadSize() const = 0;
    // Bytes the whole named tag takes.
    virtual uint64_t encodedSize() const { return 3 + name.size() + payloadSize(); }
    // The whole named tag in a buffer sized for it.
    Buffer encoded() const;

    // Writes this tag, uncompressed, to a file (replaced through a temporary).
    void saveFile(const std::filesystem::path& path) const;

    const uint8_t typeId;
    std::string name;
};

using TagPtr = std::unique_ptr<Tag>;

// The children of a list or compound, in insertion order.
class TagComposite {
public:
    TagComposite() = default;
    explicit TagComposite(std::vector<TagPtr> children) : children(std::move(children)) {}
    virtual ~TagComposite() = default;

    std::vector<TagPtr> children;
};

// Writes a name or string: length as unsigned 16-bit, then the bytes. Texts
// longer than the length field can hold are refused rather than written with
// a length that does not match.
void writeShortString(Buffer& buffer, const std::string& text);

} // namespace Util::Serialisation::NBT
