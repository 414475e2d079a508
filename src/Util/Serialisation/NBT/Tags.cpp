/*
 * Writes tags in the big-endian wire form that Parser reads. A named tag goes out as type byte,
 * name and payload; a list writes only its children's payloads, while a compound writes whole tags
 * and a closing byte. The buffer is sized from encodedSize beforehand, so each payloadSize must
 * agree with what its writePayload puts out.
 */
#include "Util/Serialisation/NBT/Tags.h"

#include "Util/Exception.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Util::Serialisation::NBT {

namespace {

// The wire count is a signed 32-bit number, and Parser refuses negative ones.
void writeCount(Buffer& buffer, size_t count) {
    if (count > size_t(std::numeric_limits<int32_t>::max()))
        throw Util::Serialisation::Exception("too many elements for an NBT tag");
    buffer.writeInt(int32_t(count));
}

// Arrays go out in one piece: element-wise writes cost several times as much
// on the big layer arrays of saves.
// The numbers are turned round straight into the buffer's block: a copy of
// the array on the way costs as much as the write itself.
template <typename T>
void writeArray(Buffer& buffer, const std::vector<T>& values) {
    writeCount(buffer, values.size());
    const uint64_t start = buffer.getPosition();
    // Moves the position past the array: three ints from 10 end at 22. data() is asked for
    // afterwards, so the pointer is to the block as it stands after the seek.
    buffer.seek(start + values.size() * sizeof(T));
    uint8_t* out = buffer.data() + start;
    for (T value : values) {
        if constexpr (std::endian::native == std::endian::little) {
            // The two branches fit element types of 4 and 8 bytes only.
            if constexpr (sizeof(T) == 4)
                value = T(__builtin_bswap32(uint32_t(value)));
            else
                value = T(__builtin_bswap64(uint64_t(value)));
        }
        // The place in the buffer may be unaligned for T, which memcpy allows.
        std::memcpy(out, &value, sizeof(T));
        out += sizeof(T);
    }
}

void writeNumber(Buffer& buffer, int8_t value) { buffer.writeByte(uint8_t(value)); }
void writeNumber(Buffer& buffer, int16_t value) { buffer.writeShort(value); }
void writeNumber(Buffer& buffer, int32_t value) { buffer.writeInt(value); }
void writeNumber(Buffer& buffer, int64_t value) { buffer.writeLong(value); }
void writeNumber(Buffer& buffer, float value) { buffer.writeFloat(value); }
void writeNumber(Buffer& buffer, double value) { buffer.writeDouble(value); }

} // namespace

void writeShortString(Buffer& buffer, const std::string& text) {
    if (text.size() > std::numeric_limits<uint16_t>::max())
        throw Util::Serialisation::Exception("text too long for an NBT name or string");
    // The casts keep the 16 bits: 40000 passes through as -25536 and is read back unsigned as
    // 40000.
    buffer.writeShort(int16_t(uint16_t(text.size())));
    buffer.writeString(text);
}

void Tag::write(Buffer& buffer) const {
    buffer.writeByte(typeId);
    writeShortString(buffer, name);
    writePayload(buffer);
}

Buffer Tag::encoded() const {
    // Only a lone TagEnd, at 1 byte, falls below 4; an unnamed byte or empty compound takes
    // exactly 4.
    Buffer buffer(std::max<uint64_t>(encodedSize(), 4));
    write(buffer);
    return buffer;
}

void Tag::saveFile(const std::filesystem::path& path) const { encoded().save(path); }

void TagEnd::write(Buffer& buffer) const { buffer.writeByte(TagEndId); }

template <typename T, uint8_t Id>
void TagNumber<T, Id>::writePayload(Buffer& buffer) const {
    writeNumber(buffer, value);
}

// writePayload is defined in this source file, so a number type needs its instantiation here for
// others to link, and a writeNumber overload above.
template class TagNumber<int8_t, TagByteId>;
template class TagNumber<int16_t, TagShortId>;
template class TagNumber<int32_t, TagIntId>;
template class TagNumber<int64_t, TagLongId>;
template class TagNumber<float, TagFloatId>;
template class TagNumber<double, TagDoubleId>;

void TagByteArray::writePayload(Buffer& buffer) const {
    writeCount(buffer, value.size());
    buffer.writeBytes(value.data(), value.size());
}

void TagString::writePayload(Buffer& buffer) const { writeShortString(buffer, value); }

// Children must all be of elementTypeId: it is written once and the reader applies it to each.
void TagList::writePayload(Buffer& buffer) const {
    buffer.writeByte(elementTypeId);
    writeCount(buffer, children.size());
    for (const auto& child : children)
        child->writePayload(buffer);
}

uint64_t TagList::payloadSize() const {
    // One byte of element type and four of count.
    uint64_t total = 5;
    for (const auto& child : children)
        total += child->payloadSize();
    return total;
}

uint64_t TagCompound::payloadSize() const {
    // Starts with the closing byte. With one TagInt named hp the total is 1 + 3 + 2 + 4 = 10.
    uint64_t total = 1;
    for (const auto& child : children)
        total += child->encodedSize();
    return total;
}

void TagCompound::writePayload(Buffer& buffer) const {
    for (const auto& child : children)
        child->write(buffer);
    TagEnd().write(buffer);
}

void TagIntArray::writePayload(Buffer& buffer) const { writeArray(buffer, value); }

void TagLongArray::writePayload(Buffer& buffer) const { writeArray(buffer, value); }

} // namespace Util::Serialisation::NBT
