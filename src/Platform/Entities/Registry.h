#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Entities {

// The ids of a world's objects: a 64-bit id holds a slot index in its low
// half and the slot's version in its high half, so an id kept after its
// object is gone never names the object that reuses the slot. A plain value:
// the world's objects are copied and moved with it.
class Registry {
public:
    using Id = std::uint64_t;

    Id create();
    // Ends an object; a stale or unknown id is ignored.
    void destroy(Id id);
    bool valid(Id id) const;
    // Objects alive now.
    std::size_t size() const { return slots.size() - freeSlots.size(); }

    static std::uint32_t indexOf(Id id) { return static_cast<std::uint32_t>(id); }
    static std::uint32_t versionOf(Id id) { return static_cast<std::uint32_t>(id >> 32); }

private:
    static Id makeId(std::uint32_t index, std::uint32_t version) { return (Id(version) << 32) | index; }

    std::vector<std::uint32_t> slots; // the current version of each slot
    std::vector<std::uint32_t> freeSlots;
};

} // namespace Entities
