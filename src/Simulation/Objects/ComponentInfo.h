#pragma once

#include "Simulation/Objects/ComponentCache.h"

#include <cstdint>
#include <typeindex>

namespace Simulation::Objects {

// One component type as snapshots see it: its identity, its size, and how to
// copy it from an entity into a cache.
struct ComponentInfo {
    std::type_index type;
    std::uint64_t size;
    ComponentCache::Fill fill;
    ComponentCache::Make make;

    // The member must have the component: the fill reads it unconditionally.
    template <class T>
    static ComponentInfo get() {
        return {std::type_index(typeid(T)), sizeof(T),
                [](ComponentCache& cache, std::int32_t index, Entities::Handle& handle) {
                    cache.get<T>(index) = handle.get<T>();
                },
                &ComponentCache::make<T>};
    }
};

} // namespace Simulation::Objects
