#pragma once

#include "Platform/Entities/Entity.h"
#include "Platform/Entities/Storage.h"
#include "Platform/Entities/View.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Entities {

// A sparse-set registry: entities are ids, and each component type lives in
// its own packed storage. A plain value: it is copied (components and all)
// and moved with the world that holds it.
class Registry {
public:
    using Id = Entity;

    Registry() = default;
    Registry(const Registry& other);
    Registry& operator=(const Registry& other);
    Registry(Registry&&) noexcept = default;
    Registry& operator=(Registry&&) noexcept = default;
    ~Registry() = default;

    Id create();
    // Creates the entity under the given id when its slot is free (ids read
    // back from a file); when the slot is taken, a fresh entity instead.
    // Throws IdOutOfRange for an index at or past maxIndex.
    Id create(Id hint);
    // Ends an entity and all its components; a stale or unknown id is ignored.
    void destroy(Id id);
    bool valid(Id id) const;
    // Entities alive now.
    std::size_t size() const { return aliveCount; }
    // Ends every entity; slots are released, so later ids differ from earlier ones.
    void clear();
    // Calls f(id) for every live entity, in slot order.
    template <class F>
    void each(F&& f) const {
        for (std::uint32_t index = 0; index < versions.size(); ++index)
            if (alive[index])
                f(makeEntity(index, versions[index]));
    }

    static std::uint32_t indexOf(Id id) { return Entities::indexOf(id); }
    static std::uint32_t versionOf(Id id) { return Entities::versionOf(id); }

    template <class T>
    Storage<T>& storage() {
        const std::size_t index = typeIndex<T>();
        if (index >= storages.size())
            storages.resize(index + 1);
        if (!storages[index])
            storages[index].reset(new Storage<T>());
        return static_cast<Storage<T>&>(*storages[index]);
    }
    // Null when no component of the type was ever stored here.
    template <class T>
    const Storage<T>* findStorage() const {
        const std::size_t index = typeIndex<T>();
        return index < storages.size() ? static_cast<const Storage<T>*>(storages[index].get()) : nullptr;
    }

    template <class T, class... Args>
    decltype(auto) emplace(Id id, Args&&... args) {
        requireValid(id);
        auto& pool = storage<T>();
        if constexpr (Storage<T>::marker) {
            pool.emplace(id);
            pool.notifyConstruct(*this, id);
        } else {
            pool.emplace(id, std::forward<Args>(args)...);
            pool.notifyConstruct(*this, id);
            return pool.get(id); // a listener may have added to the storage
        }
    }
    template <class T, class... Args>
    decltype(auto) emplace_or_replace(Id id, Args&&... args) {
        if constexpr (Storage<T>::marker) {
            if (!all_of<T>(id))
                emplace<T>(id);
        } else {
            if (T* existing = try_get<T>(id)) {
                if constexpr (std::is_aggregate_v<T>)
                    *existing = T{std::forward<Args>(args)...};
                else
                    *existing = T(std::forward<Args>(args)...);
                return *existing;
            }
            return emplace<T>(id, std::forward<Args>(args)...);
        }
    }

    template <class T>
    T& get(Id id) {
        return storage<T>().get(id);
    }
    template <class T>
    const T& get(Id id) const {
        const auto* pool = findStorage<T>();
        if (!pool)
            throw Misuse("entity lacks the component asked for");
        return pool->get(id);
    }
    template <class T>
    T* try_get(Id id) {
        return storage<T>().tryGet(id);
    }
    template <class T>
    const T* try_get(Id id) const {
        const auto* pool = findStorage<T>();
        return pool ? pool->tryGet(id) : nullptr;
    }

    template <class... T>
    bool all_of(Id id) const {
        return (has<T>(id) && ...);
    }
    template <class... T>
    bool any_of(Id id) const {
        return (has<T>(id) || ...);
    }

    // Removes the components the entity has; the number removed.
    template <class... T>
    std::size_t remove(Id id) {
        return (std::size_t(storage<T>().remove(id)) + ... + 0);
    }
    // Empties the storages of the given types.
    template <class... T>
    void clear() requires(sizeof...(T) > 0) {
        (storage<T>().clear(), ...);
    }

    template <class... T>
    View<T...> view() {
        return View<T...>(storage<T>()...);
    }

    // Listeners run after a component of type T is emplaced.
    template <class T>
    std::size_t onConstruct(StorageBase::Listener listener) {
        return storage<T>().connectConstruct(std::move(listener));
    }
    template <class T>
    void disconnectConstruct(std::size_t connection) {
        storage<T>().disconnectConstruct(connection);
    }

private:
    template <class T>
    bool has(Id id) const {
        const auto* pool = findStorage<T>();
        return pool && pool->contains(id);
    }
    void requireValid(Id id) const;
    void claim(std::uint32_t index, std::uint32_t version);

    std::vector<std::uint32_t> versions; // the current version of each slot
    std::vector<std::uint8_t> alive;
    // Released slots, newest last; may hold slots claimed since by create(hint), skipped then.
    std::vector<std::uint32_t> freeSlots;
    std::size_t aliveCount = 0;
    std::vector<std::unique_ptr<StorageBase>> storages; // by typeIndex
};

} // namespace Entities
