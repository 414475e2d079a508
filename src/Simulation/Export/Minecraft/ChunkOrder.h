#pragma once

#include <cstddef>
#include <vector>

namespace Simulation::Export::Minecraft {

// The items into sorted, in order of the chunk each lies in (chunkOf gives 0
// to chunkCount − 1), keeping their order within a chunk. Block writes made a
// chunk at a time keep the chunk's sections in the cache; kept in order within
// a chunk, they fill its palettes in the same order as before.
template <typename Item, typename ChunkOf>
void sortByChunk(const std::vector<Item>& items, std::vector<Item>& sorted, size_t chunkCount, ChunkOf chunkOf) {
    std::vector<size_t> starts(chunkCount + 1, 0);
    for (const Item& item : items)
        ++starts[chunkOf(item) + 1];
    for (size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    sorted.resize(items.size());
    for (const Item& item : items)
        sorted[starts[chunkOf(item)]++] = item;
}

} // namespace Simulation::Export::Minecraft
