#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Export::Minecraft {

// The small index arrays of one region's sections, cut from large slabs.
// A region build makes tens of thousands of them and frees none before the
// region is written; taken one by one from the heap, each grew a worker's
// heap by a system call, and touched page by page their first writes cost
// more than deflating the region. Blocks live as long as the arena.
class IndexArena {
public:
    // One large page.
    static constexpr size_t slabBytes = size_t(1) << 21;

    // count zero bytes, at most a slab. std::bad_alloc when the system has no
    // slab left.
    uint8_t* take(size_t count);

private:
    struct SlabRelease {
        void operator()(uint8_t* slab) const;
    };

    std::vector<std::unique_ptr<uint8_t[], SlabRelease>> slabs;
    size_t used = slabBytes;
};

} // namespace Simulation::Export::Minecraft
