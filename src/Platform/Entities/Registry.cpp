/*
 * Hands out entity ids by reusing released slots before growing the slot tables. The versions and
 * alive vectors grow together, and a slot's version rises when its entity is destroyed, which is
 * how valid() tells an old id from the slot's new holder.
 */
#include "Platform/Entities/Registry.h"

namespace Entities {

Registry::Registry(const Registry& other)
    : versions(other.versions), alive(other.alive), freeSlots(other.freeSlots), aliveCount(other.aliveCount) {
    storages.reserve(other.storages.size());
    // Null entries are copied too, since a pool's position is its typeIndex.
    for (const auto& pool : other.storages)
        storages.push_back(pool ? pool->clone() : nullptr);
}

Registry& Registry::operator=(const Registry& other) {
    // The copy is finished before it is moved in, so a throw while copying leaves this registry
    // unchanged.
    if (this != &other)
        *this = Registry(other);
    return *this;
}

void Registry::claim(std::uint32_t index, std::uint32_t version) {
    versions[index] = version;
    alive[index] = 1;
    ++aliveCount;
}

Registry::Id Registry::create() {
    while (!freeSlots.empty()) {
        const std::uint32_t index = freeSlots.back();
        freeSlots.pop_back();
        // An index can be listed here though create(hint) has since claimed it.
        if (!alive[index]) {
            claim(index, versions[index]);
            return makeEntity(index, versions[index]);
        }
    }
    if (versions.size() >= maxIndex)
        throw IdOutOfRange("entity registry is full");
    versions.push_back(0);
    alive.push_back(0);
    const auto index = static_cast<std::uint32_t>(versions.size() - 1);
    claim(index, 0);
    return makeEntity(index, 0);
}

Registry::Id Registry::create(Id hint) {
    if (hint == null)
        return create();
    const std::uint32_t index = indexOf(hint);
    if (index >= maxIndex)
        throw IdOutOfRange("entity id out of range");
    // With no slots yet, a hint of index 2 frees 0 and 1 and grows both vectors to 3; the next
    // create() takes slot 1.
    if (index >= versions.size()) {
        // The slots skipped over are free for later entities.
        for (auto skipped = static_cast<std::uint32_t>(versions.size()); skipped < index; ++skipped)
            freeSlots.push_back(skipped);
        versions.resize(std::size_t(index) + 1, 0);
        alive.resize(std::size_t(index) + 1, 0);
    }
    if (alive[index])
        return create();
    claim(index, versionOf(hint));
    return hint;
}

void Registry::destroy(Id id) {
    // A stale id must stop here, or it would end the slot's newer entity.
    if (!valid(id))
        return;
    for (auto& pool : storages)
        if (pool)
            pool->remove(id);
    const std::uint32_t index = indexOf(id);
    ++versions[index]; // every id handed out for this slot goes stale
    alive[index] = 0;
    --aliveCount;
    freeSlots.push_back(index);
}

bool Registry::valid(Id id) const {
    const std::uint32_t index = indexOf(id);
    // The index of null lies beyond the largest possible table, so null fails the first test.
    return index < versions.size() && alive[index] && versions[index] == versionOf(id);
}

void Registry::clear() {
    // destroy() leaves the slot vectors' lengths alone, so the walk can continue.
    each([this](Id id) { destroy(id); });
}

void Registry::requireValid(Id id) const {
    if (!valid(id))
        throw Misuse("component given to an entity that does not exist");
}

} // namespace Entities
