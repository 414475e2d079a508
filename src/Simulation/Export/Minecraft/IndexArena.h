#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Export::Minecraft {

// The byte-wide index arrays of one region's sections, cut from large slabs.
// A region build makes tens of thousands of them and frees none before the
// region is written; taken one by one from the heap, each grew a worker's
// heap by a system call and the export spent a quarter of its time there.
// Blocks live as long as the arena.
class IndexArena {
public:
    static constexpr size_t blockBytes = 4096;
    static constexpr size_t blocksPerSlab = 256;

    // blockBytes zero bytes.
    uint8_t* take();

private:
    std::vector<std::unique_ptr<uint8_t[]>> slabs;
    size_t used = blocksPerSlab;
};

} // namespace Simulation::Export::Minecraft
