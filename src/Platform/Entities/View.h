#pragma once

#include "Platform/Entities/Entity.h"
#include "Platform/Entities/Storage.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Entities {

// The entities that hold all of 1 to 6 component types. It walks the smallest
// of the storages (chosen when the view is made) from its last entity to its
// first, so the visited entity, or its components, may be removed on the way.
template <class... T>
class View {
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 6, "a view covers one to six component types");

public:
    explicit View(Storage<T>&... pools) : pools(&pools...) {
        const std::array<const StorageBase*, sizeof...(T)> all{&pools...};
        lead = all[0];
        for (const StorageBase* pool : all)
            if (pool->size() < lead->size())
                lead = pool;
    }

    class iterator {
    public:
        using value_type = Entity;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(const View* view, std::size_t remaining) : view(view), remaining(remaining) { settle(); }

        Entity operator*() const { return view->lead->data()[remaining - 1]; }
        iterator& operator++() {
            --remaining;
            settle();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return remaining == other.remaining; }

    private:
        // Steps over entities that lack one of the types, and over positions
        // that removals during the walk have cut away.
        void settle() {
            for (;;) {
                if (remaining > view->lead->size())
                    remaining = view->lead->size();
                if (remaining == 0 || view->contains(view->lead->data()[remaining - 1]))
                    return;
                --remaining;
            }
        }

        const View* view = nullptr;
        std::size_t remaining = 0;
    };

    iterator begin() const { return iterator(this, lead->size()); }
    iterator end() const { return iterator(this, 0); }

    bool contains(Entity entity) const { return (std::get<Storage<T>*>(pools)->contains(entity) && ...); }
    // At least the number of entities the view visits.
    std::size_t size_hint() const { return lead->size(); }

    template <class... U>
    decltype(auto) get(Entity entity) const {
        if constexpr (sizeof...(U) == 1)
            return (std::get<Storage<U>*>(pools)->get(entity), ...);
        else
            return std::tuple<U&...>(std::get<Storage<U>*>(pools)->get(entity)...);
    }

    // Calls f(entity, components...) or f(components...) for every entity of
    // the view; marker types pass no argument.
    template <class F>
    void each(F&& f) const {
        for (const Entity entity : *this) {
            auto components = std::tuple_cat(componentOf<T>(entity)...);
            if constexpr (TakesEntity<F&, Components>::value)
                std::apply([&](auto&... c) { f(entity, c...); }, components);
            else
                std::apply([&](auto&... c) { f(c...); }, components);
        }
    }

private:
    template <class U>
    using ComponentTuple = std::conditional_t<Storage<U>::marker, std::tuple<>, std::tuple<U&>>;
    using Components = decltype(std::tuple_cat(std::declval<ComponentTuple<T>>()...));
    template <class F, class Tuple>
    struct TakesEntity;
    template <class F, class... C>
    struct TakesEntity<F, std::tuple<C...>> : std::is_invocable<F, Entity, C...> {};

    template <class U>
    auto componentOf(Entity entity) const {
        if constexpr (Storage<U>::marker)
            return std::tuple<>();
        else
            return std::tuple<U&>(std::get<Storage<U>*>(pools)->unchecked(entity));
    }

    std::tuple<Storage<T>*...> pools;
    const StorageBase* lead = nullptr;
};

} // namespace Entities
