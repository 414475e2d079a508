/*
 * Hands out zeroed memory by moving one offset through the newest slab, and maps another when a
 * request does not fit. No lock guards the offset, so threads must not take from one arena at
 * once.
 */
#include "Simulation/Export/Minecraft/RegionArena.h"

#include "Platform/Kit/Surface.h"

#include <sys/mman.h>

#include <new>

namespace Simulation::Export::Minecraft {

namespace {

// Fresh zero pages on a large-page boundary, so the whole slab can be one
// large page: one fault for the whole slab.
uint8_t* mapSlab() {
    const size_t mapped = 2 * RegionArena::slabBytes;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<uint8_t*>(raw);
    const auto address = reinterpret_cast<uintptr_t>(start);
    // The outer modulo leaves an aligned address where it is. From an address at 3 MiB the slab
    // starts at 4 MiB, and the 1 MiB on either side is unmapped.
    uint8_t* slab = start + ((RegionArena::slabBytes - address % RegionArena::slabBytes) % RegionArena::slabBytes);
    if (slab > start)
        munmap(start, size_t(slab - start));
    if (slab + RegionArena::slabBytes < start + mapped)
        munmap(slab + RegionArena::slabBytes, size_t(start + mapped - slab - RegionArena::slabBytes));
    Kit::adviseLargePages(slab, RegionArena::slabBytes);
    return slab;
}

} // namespace

void RegionArena::SlabRelease::operator()(uint8_t* slab) const { munmap(slab, slabBytes); }

uint8_t* RegionArena::take(size_t count, size_t alignment) {
    if (count > slabBytes)
        throw std::bad_alloc();
    used = (used + alignment - 1) & ~(alignment - 1);
    if (used > slabBytes || slabBytes - used < count) {
        // Room is made before mapping, so growing the vector cannot throw while the fresh slab has
        // no owner.
        slabs.reserve(slabs.size() + 1);
        slabs.emplace_back(mapSlab());
        used = 0;
    }
    uint8_t* block = slabs.back().get() + used;
    used += count;
    return block;
}

} // namespace Simulation::Export::Minecraft
