#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Export::Minecraft {

// Memory that lives as long as one region build: the sections, their palettes
// and small index arrays, cut from large slabs. A region build makes tens of
// thousands of these and frees none before the region is written. Taken one
// by one from a worker's heap, every few kilobytes grew the heap by a system
// call, and page by page the first writes cost more than deflating the
// region; a slab is one large page and one fault.
class RegionArena {
public:
    static constexpr size_t slabBytes = size_t(1) << 21;

    // count zero bytes at the given alignment (a power of two), at most a
    // slab. std::bad_alloc when the system has no slab left.
    uint8_t* take(size_t count, size_t alignment = 1);

private:
    struct SlabRelease {
        void operator()(uint8_t* slab) const;
    };

    std::vector<std::unique_ptr<uint8_t[], SlabRelease>> slabs;
    size_t used = slabBytes;
};

// A container allocator taking from a region's arena when it has one and from
// the heap otherwise (chunks read from files). The arena frees nothing until
// it goes; it must outlive the containers.
template <typename T>
class ArenaAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    ArenaAllocator() = default;
    explicit ArenaAllocator(RegionArena* arena) : arena(arena) {}
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}

    T* allocate(size_t n) {
        if (!arena)
            return std::allocator<T>().allocate(n);
        return reinterpret_cast<T*>(arena->take(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* pointer, size_t n) {
        if (!arena)
            std::allocator<T>().deallocate(pointer, n);
    }
    template <typename U>
    bool operator==(const ArenaAllocator<U>& other) const {
        return arena == other.arena;
    }

    RegionArena* arena = nullptr;
};

} // namespace Simulation::Export::Minecraft
