#pragma once

#include "Platform/Entities/Handle.h"
#include "Simulation/Objects/ComponentCache.h"
#include "Simulation/Objects/ComponentDefaults.h"
#include "Simulation/Objects/ComponentInfo.h"
#include "Util/Assert.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <typeindex>
#include <vector>

namespace Simulation::Objects {

// A read-only snapshot of one object group, made on the objects thread for
// readers elsewhere: per listed component type one array, all in member
// order. Moved, never copied.
class ComponentGroup {
public:
    struct Member {
        std::uint64_t entity;
        std::int32_t index;
    };

    ComponentGroup(Entities::Handle group, const std::vector<ComponentInfo>& components);
    ComponentGroup(ComponentGroup&&) noexcept = default;
    ComponentGroup& operator=(ComponentGroup&&) noexcept = default;
    ComponentGroup(const ComponentGroup&) = delete;
    ComponentGroup& operator=(const ComponentGroup&) = delete;

    template <class T>
    T& get(std::int32_t index) {
        const auto found = caches.find(std::type_index(typeid(T)));
        if (found == caches.end()) {
            DH_ASSERT(false, "Could not find component");
            return componentDefault<T, 1>();
        }
        return found->second.get<T>(index);
    }
    template <class T>
    const T& get(std::int32_t index) const {
        return const_cast<ComponentGroup*>(this)->get<T>(index);
    }

    std::map<std::type_index, ComponentCache> caches;
    std::vector<Member> entities;
    std::set<std::int32_t> subTypes;
    std::int32_t count = 0;
    std::int32_t nextIndex = 0;
    std::int32_t type = 0;
    glm::ivec2 position{0};
    glm::ivec2 size{0};
    std::uint64_t group = 0;
    // The members' box in the group's local frame; it always holds the local origin.
    glm::vec3 center{0.0f};
    glm::vec3 extent{0.0f};
};

} // namespace Simulation::Objects
