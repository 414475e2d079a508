/*
 * Pairs a registry pointer with an entity id and forwards component calls to that registry. The
 * handle does not own the registry, which must outlive it and stay at the same address.
 */
#pragma once

#include "Platform/Entities/Registry.h"

#include <cstddef>
#include <functional>

namespace Entities {

// An entity together with the registry that holds it.
class Handle {
public:
    // Has no registry, so valid() is false; the forwarding calls need one set.
    Handle() = default;
    Handle(Registry& registry, Entity entity) : owner(&registry), id(entity) {}

    Registry& registry() const { return *owner; }
    Entity entity() const { return id; }
    operator Entity() const { return id; }
    bool valid() const { return owner && owner->valid(id); }

    // The const covers the handle only; the registry behind it still changes.
    template <class T, class... Args>
    decltype(auto) emplace(Args&&... args) const {
        return owner->emplace<T>(id, std::forward<Args>(args)...);
    }
    template <class T>
    T& get() const {
        return owner->get<T>(id);
    }
    template <class T>
    T* try_get() const {
        return owner->try_get<T>(id);
    }
    template <class... T>
    bool all_of() const {
        return owner->all_of<T...>(id);
    }
    template <class... T>
    bool any_of() const {
        return owner->any_of<T...>(id);
    }
    template <class... T>
    std::size_t remove() const {
        return owner->remove<T...>(id);
    }
    void destroy() const { owner->destroy(id); }

    bool operator==(const Handle& other) const { return owner == other.owner && id == other.id; }

private:
    Registry* owner = nullptr;
    Entity id = null;
};

} // namespace Entities

template <>
struct std::hash<Entities::Handle> {
    // Equal ids from two registries share a hash, and operator== tells them apart.
    std::size_t operator()(const Entities::Handle& handle) const noexcept {
        return std::hash<Entities::Entity>()(handle.entity());
    }
};
