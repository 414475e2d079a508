#pragma once

#include "Util/ObjectRegistry.h"

#include <cstdint>

namespace Games::Components::Serialisation {

// Whether the player changed the world since it was last saved (or since it
// was made or loaded): the world and the settlement mark their changes, a
// save remembers how many there were. The play mode asks before leaving a
// world with changes.
class UnsavedEdits : public virtual Util::Object {
public:
    void mark() { ++changes; }
    void saved() { savedChanges = changes; }
    bool any() const { return changes != savedChanges; }

private:
    std::uint64_t changes = 0;
    std::uint64_t savedChanges = 0;
};

} // namespace Games::Components::Serialisation
