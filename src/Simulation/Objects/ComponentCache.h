#pragma once

#include "Platform/Entities/Handle.h"
#include "Simulation/Objects/ComponentDefaults.h"
#include "Util/Assert.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Simulation::Objects {

// One component type's copies for every member of a snapshot, in member
// order. The records are real objects, built and destroyed as such, so the
// shared parts they hold (a road's path) are released with the snapshot.
class ComponentCache {
public:
    using Fill = std::function<void(ComponentCache&, std::int32_t, Entities::Handle&)>;
    using Elements = std::unique_ptr<void, void (*)(void*)>;
    using Make = Elements (*)(std::int32_t count);

    ComponentCache(std::int32_t count, std::uint64_t elementSize, Make make, Fill fill)
        : count(count), elementSize(elementSize), data(make(count)), fill(std::move(fill)) {}
    ComponentCache(ComponentCache&&) noexcept = default;
    ComponentCache& operator=(ComponentCache&&) noexcept = default;

    template <class T>
    T& get(std::int32_t index) {
        if (index < 0 || index >= count) {
            DH_ASSERT(false, "ComponentCache index out of bounds");
            return componentDefault<T, 0>();
        }
        return static_cast<T*>(data.get())[index];
    }
    template <class T>
    const T& get(std::int32_t index) const {
        return const_cast<ComponentCache*>(this)->get<T>(index);
    }

    // Builds `count` default records of T.
    template <class T>
    static Elements make(std::int32_t count) {
        return Elements(new T[std::size_t(count > 0 ? count : 0)](), [](void* p) { delete[] static_cast<T*>(p); });
    }

    std::int32_t count;
    std::uint64_t elementSize;
    Elements data;
    Fill fill;
};

} // namespace Simulation::Objects
