#include "Simulation/Export/Minecraft/RegionArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

namespace {

using namespace Simulation::Export::Minecraft;

// Blocks cut from the slabs never overlap, even where a block would have
// crossed into the next slab, and each starts zeroed at its alignment.
TEST(RegionArena, BlocksAreZeroedAlignedAndApartAcrossSlabs) {
    RegionArena arena;
    std::vector<std::pair<uint8_t*, size_t>> blocks;
    const size_t sizes[] = {2048, 4096, 152, 3, 24, 2048};
    const size_t alignments[] = {1, 1, 8, 1, 8, 1};
    size_t taken = 0;
    for (int round = 0; taken < 3 * RegionArena::slabBytes; ++round) {
        const size_t size = sizes[round % 6], alignment = alignments[round % 6];
        uint8_t* block = arena.take(size, alignment);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u) << round;
        ASSERT_TRUE(std::all_of(block, block + size, [](uint8_t b) { return b == 0; })) << round;
        std::fill(block, block + size, uint8_t(0xAB));
        blocks.emplace_back(block, size);
        taken += size;
    }
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i)
        ASSERT_LE(blocks[i - 1].first + blocks[i - 1].second, blocks[i].first) << i;

    EXPECT_THROW(arena.take(RegionArena::slabBytes + 1), std::bad_alloc);
}

} // namespace
