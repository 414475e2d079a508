/*
 * Gives the NBT types classes that hold a value, write it as a payload and tell the payload's
 * size. They derive from Tag, which puts the type byte and name in front; lists and compounds also
 * derive from TagComposite, through which they own their children. The constructors fix the type
 * id, so a tag's class and id agree from the start, and cast can tell kinds apart by class.
 */
#pragma once

#include "Util/Serialisation/NBT/Tag.h"

#include <array>

namespace Util::Serialisation::NBT {

// These values are the type bytes on the wire, and Parser's table of smallest payloads is indexed
// by them, so renumbering breaks both.
enum TagType : uint8_t {
    TagEndId = 0,
    TagByteId = 1,
    TagShortId = 2,
    TagIntId = 3,
    TagLongId = 4,
    TagFloatId = 5,
    TagDoubleId = 6,
    TagByteArrayId = 7,
    TagStringId = 8,
    TagListId = 9,
    TagCompoundId = 10,
    TagIntArrayId = 11,
    TagLongArrayId = 12,
};

class TagEnd : public Tag {
public:
    TagEnd() : Tag(TagEndId, "") {}
    // Only the type byte: it closes a compound.
    void write(Buffer& buffer) const override;
    // A list of ends therefore writes only its element type and count.
    void writePayload(Buffer&) const override {}
    uint64_t payloadSize() const override { return 0; }
    // Must match write above: the base would count 3 bytes, for the type and the name's length.
    uint64_t encodedSize() const override { return 1; }
};

// The fixed-width numbers share one shape.
template <typename T, uint8_t Id>
class TagNumber : public Tag {
public:
    TagNumber(std::string name, T value) : Tag(Id, std::move(name)), value(value) {}
    void writePayload(Buffer& buffer) const override;
    // The value goes out at its own width: 2 bytes for a short, 8 for a double.
    uint64_t payloadSize() const override { return sizeof(T); }

    T value;
};

// A distinct class, which cast looks for: a bare TagNumber of the same type and id would not pass
// as a TagByte. The same holds for the five number classes below.
class TagByte : public TagNumber<int8_t, TagByteId> {
public:
    using TagNumber::TagNumber;
};
class TagShort : public TagNumber<int16_t, TagShortId> {
public:
    using TagNumber::TagNumber;
};
class TagInt : public TagNumber<int32_t, TagIntId> {
public:
    using TagNumber::TagNumber;
};
class TagLong : public TagNumber<int64_t, TagLongId> {
public:
    using TagNumber::TagNumber;
};
class TagFloat : public TagNumber<float, TagFloatId> {
public:
    using TagNumber::TagNumber;
};
class TagDouble : public TagNumber<double, TagDoubleId> {
public:
    using TagNumber::TagNumber;
};

class TagByteArray : public Tag {
public:
    // Takes the vector by rvalue, so a caller has to hand its block over rather than have it
    // copied silently.
    TagByteArray(std::string name, std::vector<uint8_t>&& value) : Tag(TagByteArrayId, std::move(name)), value(std::move(value)) {}
    void writePayload(Buffer& buffer) const override;
    uint64_t payloadSize() const override { return 4 + value.size(); }

    std::vector<uint8_t> value;
};

// A byte array held inside the tag: large constant arrays of the world export
// without a heap block each. Reads back as a TagByteArray.
template <size_t N>
class TagStaticByteArray : public Tag {
public:
    // The id is that of TagByteArray but the class is not, so cast to TagByteArray refuses this
    // tag until it has been written and read back.
    TagStaticByteArray(std::string name, uint8_t fill) : Tag(TagByteArrayId, std::move(name)) { value.fill(fill); }
    void writePayload(Buffer& buffer) const override {
        buffer.writeInt(int32_t(N));
        buffer.writeBytes(value.data(), N);
    }
    uint64_t payloadSize() const override { return 4 + N; }

    std::array<uint8_t, N> value;
};

class TagString : public Tag {
public:
    TagString(std::string name, std::string value) : Tag(TagStringId, std::move(name)), value(std::move(value)) {}
    void writePayload(Buffer& buffer) const override;
    // The 2 is the length field, which limits the value to 65535 bytes; a longer one throws on
    // writing, not on construction.
    uint64_t payloadSize() const override { return 2 + value.size(); }

    std::string value;
};

class TagList : public Tag, public TagComposite {
public:
    TagList(std::vector<TagPtr>&& children, std::string name, uint8_t elementTypeId)
        : Tag(TagListId, std::move(name)), TagComposite(std::move(children)), elementTypeId(elementTypeId) {}
    // Element payloads only: their types are the list's and they have no names.
    void writePayload(Buffer& buffer) const override;
    uint64_t payloadSize() const override;

    // Held apart from the children, so an empty list still has a type to write.
    uint8_t elementTypeId;
};

class TagCompound : public Tag, public TagComposite {
public:
    // Children keep the order of the vector, and names are not checked for duplicates.
    explicit TagCompound(std::string name, std::vector<TagPtr>&& children = {})
        : Tag(TagCompoundId, std::move(name)), TagComposite(std::move(children)) {}
    void writePayload(Buffer& buffer) const override;
    uint64_t payloadSize() const override;
};

class TagIntArray : public Tag {
public:
    TagIntArray(std::string name, std::vector<int32_t>&& value) : Tag(TagIntArrayId, std::move(name)), value(std::move(value)) {}
    void writePayload(Buffer& buffer) const override;
    // Three ints take 4 + 12 = 16 bytes, the first 4 being the count.
    uint64_t payloadSize() const override { return 4 + 4 * uint64_t(value.size()); }

    std::vector<int32_t> value;
};

class TagLongArray : public Tag {
public:
    TagLongArray(std::string name, std::vector<int64_t>&& value) : Tag(TagLongArrayId, std::move(name)), value(std::move(value)) {}
    void writePayload(Buffer& buffer) const override;
    // Three longs take 4 + 24 = 28 bytes.
    uint64_t payloadSize() const override { return 4 + 8 * uint64_t(value.size()); }

    std::vector<int64_t> value;
};

} // namespace Util::Serialisation::NBT
