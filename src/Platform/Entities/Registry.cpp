#include "Platform/Entities/Registry.h"

namespace Entities {

Registry::Id Registry::create() {
    if (freeSlots.empty()) {
        slots.push_back(0);
        return makeId(static_cast<std::uint32_t>(slots.size() - 1), 0);
    }
    const std::uint32_t index = freeSlots.back();
    freeSlots.pop_back();
    return makeId(index, slots[index]);
}

void Registry::destroy(Id id) {
    if (!valid(id))
        return;
    const std::uint32_t index = indexOf(id);
    ++slots[index]; // every id handed out for this slot goes stale
    freeSlots.push_back(index);
}

bool Registry::valid(Id id) const {
    const std::uint32_t index = indexOf(id);
    return index < slots.size() && slots[index] == versionOf(id);
}

} // namespace Entities
