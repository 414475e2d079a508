/*
 * Builds the snapshot in one pass over the group's member list. The caches are sized first, then
 * each member fills its slot in every cache while its box and subtype are gathered.
 */
#include "Simulation/Objects/ComponentGroup.h"

#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"

#include <glm/common.hpp>

namespace Simulation::Objects {

ComponentGroup::ComponentGroup(Entities::Handle groupHandle, const std::vector<ComponentInfo>& components) {
    const auto& record = groupHandle.get<Components::Group>();
    count = std::int32_t(record.entities.size());
    type = record.type;
    position = record.position;
    size = record.size;
    group = groupHandle.entity();
    entities.reserve(record.entities.size());
    // A type listed twice gets one cache, made by its first entry.
    for (const ComponentInfo& info : components)
        if (!caches.contains(info.type))
            caches.emplace(info.type, ComponentCache(count, info.size, info.make, info.fill));

    glm::vec3 low(0.0f), high(0.0f);
    for (const std::uint64_t member : record.entities) {
        Entities::Handle handle(groupHandle.registry(), member);
        const auto& location = handle.get<Components::Location>();
        // Size counts as a half-width here, and the integer offset is left out:
        // the box is in the group's own frame.
        low = glm::min(low, location.position.local - location.size);
        high = glm::max(high, location.position.local + location.size);
        // Each cache gets the same index for this member, so the increment must wait until all are
        // filled.
        for (auto& [identity, cache] : caches)
            cache.fill(cache, nextIndex, handle);
        entities.push_back({member, nextIndex});
        ++nextIndex;
        subTypes.insert(handle.get<Components::Meta>().subType);
    }
    // Both corners started at 0, so members spanning 4 to 6 on an axis give a box from 0 to 6:
    // center 3, extent 3.
    center = (low + high) * 0.5f;
    extent = glm::abs(high - center);
}

} // namespace Simulation::Objects
