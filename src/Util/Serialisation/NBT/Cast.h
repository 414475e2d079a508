#pragma once

#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Tag.h"

#include <string>
#include <typeinfo>

namespace Util::Serialisation::NBT {

// The readable name of a tag class for error messages.
std::string typeName(const std::type_info& type);

// The tag as the class a reader expects; ParseError "Expected {name} to be
// {class}" when it is another.
template <typename T>
T& cast(Tag& tag) {
    if (auto* typed = dynamic_cast<T*>(&tag))
        return *typed;
    throw ::ParseError("Expected " + tag.name + " to be " + typeName(typeid(T)));
}

template <typename T>
const T& cast(const Tag& tag) {
    return cast<T>(const_cast<Tag&>(tag));
}

} // namespace Util::Serialisation::NBT
