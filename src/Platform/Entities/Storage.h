#pragma once

#include "Platform/Entities/Entity.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Entities {

class Registry;

// The entities that hold one component type, packed: a sparse table from slot
// index to position, and the ids in a dense array. Removal moves the last
// entity into the hole, so removing the entity being visited from the back is
// safe.
class StorageBase {
public:
    using Listener = std::function<void(Registry&, Entity)>;

    virtual ~StorageBase() = default;
    virtual std::unique_ptr<StorageBase> clone() const = 0;
    // Removes the entity's component; false when it had none.
    virtual bool remove(Entity entity) = 0;
    virtual void clear() = 0;

    bool contains(Entity entity) const {
        const std::uint32_t index = indexOf(entity);
        return index < sparse.size() && sparse[index] != absent && packed[sparse[index]] == entity;
    }
    std::size_t size() const { return packed.size(); }
    bool empty() const { return packed.empty(); }
    // The holders in packed order; views and the iteration below walk it from the back.
    const std::vector<Entity>& data() const { return packed; }
    // Iterates from the last holder to the first, as views do.
    auto begin() const { return packed.rbegin(); }
    auto end() const { return packed.rend(); }

    // Called after a component is emplaced. Listeners stay with the registry
    // object they were connected on: a copy of a registry starts without any.
    std::size_t connectConstruct(Listener listener) {
        constructListeners.emplace_back(++lastConnection, std::move(listener));
        return lastConnection;
    }
    void disconnectConstruct(std::size_t connection) {
        std::erase_if(constructListeners, [&](const auto& entry) { return entry.first == connection; });
    }
    void notifyConstruct(Registry& registry, Entity entity) const {
        const auto listeners = constructListeners; // a listener may connect more
        for (const auto& entry : listeners)
            entry.second(registry, entity);
    }

protected:
    static constexpr std::uint32_t absent = ~0u;

    StorageBase() = default;
    StorageBase(const StorageBase& other) : sparse(other.sparse), packed(other.packed) {}

    std::size_t position(Entity entity) const { return sparse[indexOf(entity)]; }
    void insertId(Entity entity) {
        const std::uint32_t index = indexOf(entity);
        if (index >= sparse.size())
            sparse.resize(std::size_t(index) + 1, absent);
        sparse[index] = static_cast<std::uint32_t>(packed.size());
        packed.push_back(entity);
    }
    // Swap-and-pop of the id; the caller moves the value the same way.
    void eraseId(std::size_t at) {
        const Entity last = packed.back();
        sparse[indexOf(last)] = static_cast<std::uint32_t>(at);
        sparse[indexOf(packed[at])] = absent;
        packed[at] = last;
        packed.pop_back();
    }
    void clearIds() {
        sparse.clear();
        packed.clear();
    }

private:
    std::vector<std::uint32_t> sparse;
    std::vector<Entity> packed;
    std::vector<std::pair<std::size_t, Listener>> constructListeners;
    std::size_t lastConnection = 0;
};

// One component type's storage. Empty types (markers) keep only the ids.
template <class T>
class Storage final : public StorageBase {
public:
    static constexpr bool marker = std::is_empty_v<T>;

    std::unique_ptr<StorageBase> clone() const override { return std::unique_ptr<StorageBase>(new Storage(*this)); }

    template <class... Args>
    decltype(auto) emplace(Entity entity, Args&&... args) {
        if (contains(entity))
            throw Misuse("entity already has this component");
        if constexpr (marker) {
            insertId(entity);
        } else {
            if constexpr (std::is_aggregate_v<T>)
                values.push_back(T{std::forward<Args>(args)...});
            else
                values.emplace_back(std::forward<Args>(args)...);
            insertId(entity);
            return (values.back());
        }
    }

    bool remove(Entity entity) override {
        if (!contains(entity))
            return false;
        const std::size_t at = position(entity);
        if constexpr (!marker) {
            if (at + 1 != values.size())
                values[at] = std::move(values.back());
            values.pop_back();
        }
        eraseId(at);
        return true;
    }

    void clear() override {
        clearIds();
        if constexpr (!marker)
            values.clear();
    }

    T& get(Entity entity) requires(!marker) {
        if (!contains(entity))
            throw Misuse("entity lacks the component asked for");
        return values[position(entity)];
    }
    const T& get(Entity entity) const requires(!marker) { return const_cast<Storage*>(this)->get(entity); }
    // For an entity known to hold the component (a view's own walk).
    T& unchecked(Entity entity) requires(!marker) { return values[position(entity)]; }
    T* tryGet(Entity entity) requires(!marker) { return contains(entity) ? &values[position(entity)] : nullptr; }
    const T* tryGet(Entity entity) const requires(!marker) { return const_cast<Storage*>(this)->tryGet(entity); }

private:
    Storage() = default;
    Storage(const Storage&) = default;
    friend class Registry;

    struct Nothing {};
    std::conditional_t<marker, Nothing, std::vector<T>> values;
};

} // namespace Entities
