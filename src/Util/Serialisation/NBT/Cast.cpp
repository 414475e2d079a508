/*
 * Turns type ids into plain words and builds from them the message that cast throws when a tag is
 * of another class than the reader asked for.
 */
#include "Util/Serialisation/NBT/Cast.h"

namespace Util::Serialisation::NBT {

std::string kindName(uint8_t typeId) {
    switch (typeId) {
    case TagEndId: return "nothing";
    case TagByteId: return "a small number";
    case TagShortId: return "a short number";
    case TagIntId: return "a whole number";
    case TagLongId: return "a long whole number";
    case TagFloatId: return "a decimal number";
    case TagDoubleId: return "a precise decimal number";
    case TagByteArrayId: return "a row of bytes";
    case TagStringId: return "text";
    case TagListId: return "a list";
    case TagCompoundId: return "a group of values";
    case TagIntArrayId: return "a row of whole numbers";
    case TagLongArrayId: return "a row of long whole numbers";
    }
    // Reached for ids above 12, which TagType does not define.
    return "an unknown kind of value";
}

std::string wrongKindText(const Tag& tag, uint8_t expectedTypeId) {
    // List elements are read back without a name, so the message needs another subject.
    const std::string name = tag.name.empty() ? "a value" : tag.name;
    return "Expected " + name + " to be " + kindName(expectedTypeId) + ", not " + kindName(tag.typeId);
}

} // namespace Util::Serialisation::NBT
