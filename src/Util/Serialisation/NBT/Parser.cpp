/*
 * Builds a tree of tags from a byte stream by recursive descent. readTags loops over type, name
 * and payload, readTag checks for the stop name, and readPayload builds the tag, going back into
 * readTags for compounds and through readList into readTag for list elements. Counts are compared
 * with the bytes left, and memory is charged against a budget, before array blocks are allocated.
 * The stop flag and the running totals are not reset, so each parse needs a fresh Parser.
 */
#include "Util/Serialisation/NBT/Parser.h"

#include "Util/Exception.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <string>

namespace Util::Serialisation::NBT {

namespace {

// The fewest bytes a payload of each type takes on the wire.
uint64_t smallestPayload(uint8_t typeId) {
    // Indexed by type id, so the order must follow TagType. A string needs at least its 2-byte
    // length, a list its element type and 4-byte count, a compound its closing byte. Unknown ids
    // count as 1; readPayload refuses them once an element is read.
    static constexpr uint64_t bytes[] = {0, 1, 2, 4, 8, 4, 8, 4, 2, 5, 1, 4, 4};
    return typeId < std::size(bytes) ? bytes[typeId] : 1;
}

// Ends in a list take no bytes, so their number cannot be held to the data's
// size; files only ever hold empty lists of them, so a few bytes asking for
// more than this many are refused as what they are.
constexpr uint64_t maxEmptyElements = 65536;

// What a tag of each type holds beyond its payload: the object, its handle in
// the parent and the allocator's bookkeeping.
uint64_t tagFootprint(uint8_t typeId) {
    constexpr uint64_t handle = 8 + 16;
    switch (typeId) {
    case TagListId:
        return sizeof(TagList) + handle;
    case TagCompoundId:
        return sizeof(TagCompound) + handle;
    case TagByteArrayId:
    case TagIntArrayId:
    case TagLongArrayId:
        // TagIntArray stands for all three array classes here; their contents are charged
        // separately once the count is known.
        return sizeof(TagIntArray) + handle + 16;
    case TagStringId:
        return sizeof(TagString) + handle;
    default:
        return sizeof(TagLong) + handle;
    }
}

// Holds the nesting depth for one list or compound.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth(depth) {
        if (++depth > Parser::maxDepth) {
            // The destructor does not run when the constructor throws, so the count is put back
            // here.
            --depth;
            throw ::ParseError("NBT tags nested too deeply");
        }
    }
    ~DepthGuard() { --depth; }

private:
    int& depth;
};

template <typename T>
std::vector<T> readNumbers(FileStream& stream, int32_t count) {
    // The count must have passed readCount: a negative one would turn into a huge size here.
    std::vector<T> values(static_cast<size_t>(count));
    stream.readBytes(values.data(), uint64_t(count) * sizeof(T));
    if constexpr (sizeof(T) > 1 && std::endian::native == std::endian::little)
        for (auto& value : values)
            reverseBytes(&value, sizeof(T));
    return values;
}

} // namespace

std::vector<TagPtr> Parser::readTags(FileStream& stream, const std::optional<std::string>& stopName) {
    std::vector<TagPtr> tags;
    // At the top level the data may simply end; inside a compound only the
    // closing 0 byte (or the stop name) ends the children, so data cut short
    // anywhere within a compound is refused as truncated, never taken whole.
    const bool insideCompound = depth > 0;
    if (!insideCompound && !stream.hasMore())
        return tags;
    // A stop name met in a nested compound sets this same flag, so the enclosing loops end too.
    while (!stop) {
        if (insideCompound && !stream.hasMore())
            throw ::ParseError("file did not contain enough bytes: the data ends inside a compound");
        const uint8_t typeId = stream.readByte();
        if (typeId == TagEndId)
            break;
        const uint16_t nameLength = stream.readShort();
        std::string name = stream.readString(nameLength);
        if (auto tag = readTag(stream, typeId, name, stopName))
            tags.push_back(std::move(tag));
        if (!insideCompound && !stream.hasMore())
            break;
    }
    return tags;
}

TagPtr Parser::readTag(FileStream& stream, uint8_t typeId, const std::string& name,
                       const std::optional<std::string>& stopName) {
    if (stopName && *stopName == name) {
        stop = true;
        return nullptr;
    }
    return readPayload(stream, typeId, name, stopName);
}

int32_t Parser::readCount(FileStream& stream, uint64_t bytesPerElement) {
    const int32_t count = stream.readInt();
    if (count < 0)
        throw ::ParseError("negative count in NBT data");
    // A 31-bit count times a small size cannot overflow 64 bits. For example, 1000 longs need 8000
    // bytes left. With 0 bytes per element any count passes, which is why readList caps those
    // itself.
    if (uint64_t(count) * bytesPerElement > stream.remaining())
        throw ::ParseError("file did not contain enough bytes");
    return count;
}

void Parser::charge(const FileStream& stream, uint64_t bytes) {
    memoryHeld += bytes;
    // An input of 1000 bytes gives 1000 * 48 + 1048576 = 1096576 bytes. A memoryLimit counts only
    // when it is below this. Charges are not given back during a parse.
    const uint64_t budget = stream.getSize() * memoryPerInputByte + memoryAllowance;
    if (memoryLimit && memoryHeld > *memoryLimit && *memoryLimit < budget)
        throw ::ParseError("NBT data needs more memory than a valid tree of its kind holds (over " +
                           std::to_string(*memoryLimit) + " bytes)");
    if (memoryHeld > budget)
        throw ::ParseError("NBT data needs more memory than its size justifies (over " + std::to_string(budget) +
                           " bytes for " + std::to_string(stream.getSize()) + " bytes of data)");
}

TagPtr Parser::readPayload(FileStream& stream, uint8_t typeId, std::string name,
                           const std::optional<std::string>& stopName) {
    // Names and strings past the small-string size take a block of their own.
    charge(stream, tagFootprint(typeId) + (name.size() > 15 ? name.size() : 0));
    switch (typeId) {
    case TagEndId:
        return std::make_unique<TagEnd>();
    case TagByteId:
        return std::make_unique<TagByte>(std::move(name), int8_t(stream.readByte()));
    case TagShortId:
        return std::make_unique<TagShort>(std::move(name), int16_t(stream.readShort()));
    case TagIntId:
        return std::make_unique<TagInt>(std::move(name), stream.readInt());
    case TagLongId:
        return std::make_unique<TagLong>(std::move(name), stream.readLong());
    case TagFloatId:
        return std::make_unique<TagFloat>(std::move(name), stream.readFloat());
    case TagDoubleId:
        return std::make_unique<TagDouble>(std::move(name), stream.readDouble());
    case TagByteArrayId: {
        const int32_t count = readCount(stream, 1);
        // Skipped bytes are not charged, as nothing is held for them. Int and long arrays are
        // still read in full.
        if (skippingDepth > 0) {
            stream.skip(uint64_t(count));
            return std::make_unique<TagByteArray>(std::move(name), std::vector<uint8_t>());
        }
        charge(stream, uint64_t(count));
        return std::make_unique<TagByteArray>(std::move(name), readNumbers<uint8_t>(stream, count));
    }
    case TagStringId: {
        const uint16_t length = stream.readShort();
        charge(stream, length > 15 ? length : 0);
        return std::make_unique<TagString>(std::move(name), stream.readString(length));
    }
    case TagListId:
        return readList(stream, std::move(name), stopName);
    case TagCompoundId: {
        // Raising the depth also tells readTags that it is inside a compound, where the data may
        // not simply end. The 513th level throws.
        DepthGuard guard(depth);
        // The name is compared before it is moved into the tag. Compounds below a matching one
        // skip too, so levels are counted rather than flagged.
        const bool skips = skippingDepth > 0 || (skipArraysInside && name == *skipArraysInside);
        if (skips)
            ++skippingDepth;
        // Takes the level back on every way out, including a ParseError from a child.
        struct Restore {
            int& skipping;
            bool active;
            ~Restore() {
                if (active)
                    --skipping;
            }
        } restore{skippingDepth, skips};
        return std::make_unique<TagCompound>(std::move(name), readTags(stream, stopName));
    }
    case TagIntArrayId: {
        const int32_t count = readCount(stream, 4);
        charge(stream, uint64_t(count) * 4);
        return std::make_unique<TagIntArray>(std::move(name), readNumbers<int32_t>(stream, count));
    }
    case TagLongArrayId: {
        const int32_t count = readCount(stream, 8);
        charge(stream, uint64_t(count) * 8);
        return std::make_unique<TagLongArray>(std::move(name), readNumbers<int64_t>(stream, count));
    }
    default:
        throw ::ParseError("not supported");
    }
}

TagPtr Parser::readList(FileStream& stream, std::string name, const std::optional<std::string>& stopName) {
    DepthGuard guard(depth);
    const uint8_t elementTypeId = stream.readByte();
    int32_t count;
    if (elementTypeId == TagEndId) {
        count = readCount(stream, 0);
        // Summed over all lists of the parse, so splitting the ends up does not help: after one
        // list of 40000, a second of 40000 is refused.
        emptyElements += uint64_t(count);
        if (emptyElements > maxEmptyElements)
            throw ::ParseError("too many empty elements in NBT lists (more than " +
                               std::to_string(maxEmptyElements) + ")");
    } else {
        // Here 1000 compounds need at least 1000 bytes left, and 1000 strings need 2000.
        count = readCount(stream, smallestPayload(elementTypeId));
    }
    std::vector<TagPtr> children;
    // Charged before reserve, so an oversized child vector is refused before it is allocated.
    charge(stream, uint64_t(count) * sizeof(TagPtr));
    children.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        if (auto child = readTag(stream, elementTypeId, "", stopName))
            children.push_back(std::move(child));
    return std::make_unique<TagList>(std::move(children), std::move(name), elementTypeId);
}

TagPtr parseFile(const std::filesystem::path& path) {
    FileStream stream(path);
    auto tags = Parser().readTags(stream);
    // An empty file gives no tags and is refused here, as is one with two roots.
    if (tags.size() != 1)
        throw FileNotLoadable(path, "Parsing NBT file failed- should have one root tag");
    return std::move(tags.front());
}

} // namespace Util::Serialisation::NBT
