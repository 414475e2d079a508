#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace Simulation::Objects {
class ComponentGroup;
}

namespace Display::Objects {

// Where one entity's instance is and where the last level computation wants it.
struct EntityLevel {
    // Index of the level holding the instance, -1 for none.
    std::int8_t current = -1;
    // Index chosen by the last computation, -1 for none.
    std::int8_t target = -1;
    // The entity's row in the group's component caches.
    std::int32_t index = -1;
};

// Handed back and forth between a chunk and its level computation: exactly
// one of them holds it at any time, so neither needs a lock.
struct Entities {
    std::shared_ptr<Simulation::Objects::ComponentGroup> group;
    // Entries are never removed: an entity that left the group keeps its
    // entry with target -1, so that its instance goes at the next application.
    std::map<std::uint64_t, EntityLevel> levels;
};

} // namespace Display::Objects
