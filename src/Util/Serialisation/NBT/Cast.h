#pragma once

#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Util::Serialisation::NBT {

// What a tag of the type holds, in words a player reads on the load page
// ("a whole number", "text"); the classes' names mean nothing to them.
std::string kindName(uint8_t typeId);

// The type id a tag class stands for.
template <typename T>
constexpr uint8_t typeIdOf() {
    if constexpr (std::is_same_v<T, TagByte>) return TagByteId;
    else if constexpr (std::is_same_v<T, TagShort>) return TagShortId;
    else if constexpr (std::is_same_v<T, TagInt>) return TagIntId;
    else if constexpr (std::is_same_v<T, TagLong>) return TagLongId;
    else if constexpr (std::is_same_v<T, TagFloat>) return TagFloatId;
    else if constexpr (std::is_same_v<T, TagDouble>) return TagDoubleId;
    else if constexpr (std::is_same_v<T, TagByteArray>) return TagByteArrayId;
    else if constexpr (std::is_same_v<T, TagString>) return TagStringId;
    else if constexpr (std::is_same_v<T, TagList>) return TagListId;
    else if constexpr (std::is_same_v<T, TagCompound>) return TagCompoundId;
    else if constexpr (std::is_same_v<T, TagIntArray>) return TagIntArrayId;
    else if constexpr (std::is_same_v<T, TagLongArray>) return TagLongArrayId;
    else return TagEndId;
}

// "Expected version to be a whole number, not text".
std::string wrongKindText(const Tag& tag, uint8_t expectedTypeId);

// The tag as the class a reader expects; ParseError with wrongKindText when it
// is another.
template <typename T>
T& cast(Tag& tag) {
    if (auto* typed = dynamic_cast<T*>(&tag))
        return *typed;
    throw ::ParseError(wrongKindText(tag, typeIdOf<T>()));
}

template <typename T>
const T& cast(const Tag& tag) {
    return cast<T>(const_cast<Tag&>(tag));
}

} // namespace Util::Serialisation::NBT
