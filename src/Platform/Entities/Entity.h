#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace Entities {

// An entity id: the slot index in the low 32 bits, the slot's version in the
// high 32 bits, so an id kept after its entity is gone never names the entity
// that reuses the slot.
using Entity = std::uint64_t;

// Names no entity; a registry never hands it out.
inline constexpr Entity null = ~Entity(0);

inline constexpr std::uint32_t indexOf(Entity id) { return static_cast<std::uint32_t>(id); }
inline constexpr std::uint32_t versionOf(Entity id) { return static_cast<std::uint32_t>(id >> 32); }
inline constexpr Entity makeEntity(std::uint32_t index, std::uint32_t version) {
    return (Entity(version) << 32) | index;
}

// Ids come back from files: an index past this bound is refused rather than
// grown into, so a damaged file cannot make a registry allocate gigabytes.
inline constexpr std::uint32_t maxIndex = 1u << 24;

class IdOutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A component asked of an entity that lacks it, given twice, or given to an
// entity that does not exist.
class Misuse : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {
inline std::atomic<std::size_t> nextTypeIndex{0};
}

// A small dense number per component type, the same in every registry of the
// process.
template <class T>
std::size_t typeIndex() {
    static const std::size_t index = detail::nextTypeIndex.fetch_add(1);
    return index;
}

} // namespace Entities
