#pragma once

#include "Graphics/GUI/Noesis/Data.h"

namespace Games::Components::Serialisation::Save {

// Stores a value that differs from the member's and announces the property;
// an equal value changes and announces nothing. True when it changed.
template <typename T>
bool announceChange(Noesis::Data& owner, T& member, const T& value, const char* property) {
    if (member == value)
        return false;
    member = value;
    owner.OnPropertyChanged(property);
    return true;
}

} // namespace Games::Components::Serialisation::Save
