/*
 * Stores a section's blocks as positions in a short list of registry ids, and converts them to and
 * from the "block_states" compound. A caller gets a position from indexOf and then writes it with
 * setPosition or setRun, which need an index array: indexOf creates it with the second entry,
 * fillIndices does so earlier. The array moves to a wider form as the list grows, and entries are
 * not removed when their last block is overwritten. Writing therefore first collects the positions
 * in use and renumbers the blocks to match.
 */
#include "Simulation/Export/Minecraft/BlockPalette.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Simulation/Export/Minecraft/RegionArena.h"
#include "Simulation/Export/Minecraft/Packing.h"
#include "Simulation/Export/Minecraft/TagReading.h"
#include "Util/Assert.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

// Starting with air as entry 0 makes an untouched section read as air everywhere. The registry is
// kept by pointer for toTag, so it must outlive the palette.
BlockPalette::BlockPalette(const BlockRegistry& registry, RegionArena* arena)
    : palette({BlockRegistry::airId}, ArenaAllocator<int32_t>(arena)), registry(&registry), arena(arena) {}

int32_t BlockPalette::indexOf(int32_t id) {
    const auto found = std::find(palette.begin(), palette.end(), id);
    if (found != palette.end())
        return int32_t(found - palette.begin());
    // A second entry needs the array that tells the blocks apart.
    if (!hasIndices())
        allocateIndices();
    palette.push_back(id);
    // Checked after the append, so that the new array is chosen for the new size. The 17th entry
    // has position 16, which half a byte cannot hold; the 257th has 256, too large for a byte.
    if ((width == Width::nibble && palette.size() > nibbleEntries) ||
        (width == Width::byte && palette.size() > byteEntries))
        widenIndices();
    return int32_t(palette.size() - 1);
}

// The release object remembers where the bytes came from, so that dropping an arena's block leaves
// it to the arena.
std::unique_ptr<uint8_t[], SmallIndexRelease> BlockPalette::smallArray(size_t bytes) {
    if (arena)
        return {arena->take(bytes), SmallIndexRelease{false}};
    return {new uint8_t[bytes](), SmallIndexRelease{true}};
}

void BlockPalette::allocateIndices() {
    if (palette.size() <= nibbleEntries) {
        small = smallArray(blockCount / 2);
        width = Width::nibble;
    } else if (palette.size() <= byteEntries) {
        small = smallArray(blockCount);
        width = Width::byte;
    } else {
        wide.reset(new int32_t[blockCount]());
        width = Width::word;
    }
}

void BlockPalette::widenIndices() {
    // The positions are copied out first, since allocateIndices changes the width by which
    // positionAt reads.
    std::vector<int32_t> positions(blockCount);
    for (int i = 0; i < blockCount; ++i)
        positions[size_t(i)] = positionAt(i);
    // The four-byte form does not use this array, and allocateIndices would leave it allocated.
    small.reset();
    allocateIndices();
    for (int i = 0; i < blockCount; ++i)
        setPosition(i, positions[size_t(i)]);
}

size_t BlockPalette::indexBytes() const {
    switch (width) {
    case Width::none: return 0;
    case Width::nibble: return blockCount / 2;
    case Width::byte: return blockCount;
    default: return blockCount * sizeof(int32_t);
    }
}

std::unique_ptr<NBT::TagCompound> BlockPalette::toTag() const {
    auto tag = std::make_unique<NBT::TagCompound>("block_states");
    const std::vector<int32_t> used = usedPositions();
    std::vector<NBT::TagPtr> states;
    states.reserve(used.size());
    for (const int32_t position : used)
        states.push_back(registry->getState(palette[size_t(position)]).toTag());
    tag->children.push_back(std::make_unique<NBT::TagList>(std::move(states), "palette", NBT::TagCompoundId));
    // One used state needs no positions: the palette alone describes the section.
    if (used.size() > 1) {
        const int bits = blockBitsFor(used.size());
        std::vector<int64_t> longs(packedLongCount(blockCount, bits));
        packPositions(bits, longs.data(), used);
        tag->children.push_back(std::make_unique<NBT::TagLongArray>("data", std::move(longs)));
    }
    return tag;
}

std::vector<int32_t> BlockPalette::usedPositions() const {
    if (palette.size() <= 1 || !hasIndices())
        return {0};
    // One flag per entry, scanned in order below, so the result is ascending and without
    // duplicates.
    std::vector<uint8_t> seen(palette.size(), 0);
    switch (width) {
    case Width::nibble:
        for (size_t at = 0; at < blockCount / 2; ++at) {
            seen[small[at] & 0xF] = 1;
            seen[small[at] >> 4] = 1;
        }
        break;
    case Width::byte:
        for (size_t at = 0; at < blockCount; ++at)
            seen[small[at]] = 1;
        break;
    default:
        for (size_t at = 0; at < blockCount; ++at)
            seen[size_t(wide[at])] = 1;
    }
    std::vector<int32_t> used;
    for (size_t position = 0; position < seen.size(); ++position)
        if (seen[position])
            used.push_back(int32_t(position));
    return used;
}

// Looks at the blocks in use, not at the palette: a section whose stone was wholly replaced by air
// still counts as air.
bool BlockPalette::onlyAir(const std::vector<int32_t>& used) const {
    return used.size() == 1 && palette[size_t(used[0])] == BlockRegistry::airId;
}

// Needs every palette entry to be in use, because the stored positions are written unchanged.
void BlockPalette::packAllPositions(int bits, int64_t* out) const {
    switch (width) {
    case Width::nibble:
        // Half a byte a block, lowest first, is already four-bit longs.
        DH_REQUIRE(bits == 4, "a palette of at most 16 entries packs four bits a block");
        // 256 longs of eight bytes each. The last byte is shifted in first, so the first ends
        // lowest: bytes 0x21, 0x43 give a long ending in 0x4321, with block 0 in the lowest four
        // bits, whatever the machine's byte order.
        for (size_t at = 0; at < blockCount / 16; ++at) {
            uint64_t packed = 0;
            for (size_t k = 8; k-- > 0;)
                packed = packed << 8 | small[at * 8 + k];
            out[at] = int64_t(packed);
        }
        return;
    case Width::byte: return packLongs(small.get(), blockCount, bits, out);
    default: return packLongs(wide.get(), blockCount, bits, out);
    }
}

void BlockPalette::packPositions(int bits, int64_t* out, const std::vector<int32_t>& used) const {
    if (used.size() == palette.size())
        return packAllPositions(bits, out);
    // Old position to new: with three entries of which 0 and 2 are used, place is {0, 0, 1}, so
    // blocks at position 2 are written as 1. The unused entry's 0 is never looked up.
    std::vector<int32_t> place(palette.size(), 0);
    for (size_t i = 0; i < used.size(); ++i)
        place[size_t(used[i])] = int32_t(i);
    if (width == Width::nibble && bits == 4) {
        // Both halves of a byte at once, through a table of every byte.
        std::array<uint8_t, 256> renumbered{};
        // With that same example, byte 0x20 becomes 0x10. Bytes with a half past the palette do
        // not occur in the array and are skipped, as place has no entry for them.
        for (size_t byte = 0; byte < renumbered.size(); ++byte) {
            const size_t low = byte & 0xF, high = byte >> 4;
            if (low < place.size() && high < place.size())
                renumbered[byte] = uint8_t(place[low] | place[high] << 4);
        }
        for (size_t at = 0; at < blockCount / 16; ++at) {
            uint64_t packed = 0;
            for (size_t k = 8; k-- > 0;)
                packed = packed << 8 | renumbered[small[at * 8 + k]];
            out[at] = int64_t(packed);
        }
        return;
    }
    // The general way, also for a wider array whose used entries have become few.
    std::vector<int32_t> renumbered(blockCount);
    for (int i = 0; i < blockCount; ++i)
        renumbered[size_t(i)] = place[size_t(positionAt(i))];
    packLongs(renumbered.data(), blockCount, bits, out);
}

BlockPalette BlockPalette::fromTag(const NBT::Tag& tag, BlockRegistry& registry) {
    const auto& compound = compoundOr(tag, "Wrong tag type for block states");
    BlockPalette blocks(registry);
    // The palette is read before any "data", whatever their order in the tag, because its size
    // sets the width of the packed entries.
    for (const auto& child : compound.children)
        if (child->name == "palette")
            blocks.readPalette(*child, registry);
    if (blocks.palette.empty())
        return blocks;
    for (const auto& child : compound.children)
        if (child->name == "data")
            blocks.readData(NBT::cast<NBT::TagLongArray>(*child));
    // Several states without "data": the zeroed array gives every block the first one.
    if (blocks.palette.size() > 1 && !blocks.hasIndices())
        blocks.allocateIndices();
    return blocks;
}

void BlockPalette::readPalette(const NBT::Tag& tag, BlockRegistry& registry) {
    const auto* list = dynamic_cast<const NBT::TagList*>(&tag);
    if (!list)
        throw FileNotImportable("Wrong tag type for block palette");
    // Removes the constructor's air, so that file positions count from the file's first entry. An
    // id that occurs twice is kept twice, or the positions after it would shift.
    palette.clear();
    for (const auto& element : list->children)
        palette.push_back(registry.getOrAdd(BlockState::fromTag(*element)));
}

void BlockPalette::readData(const NBT::TagLongArray& data) {
    const auto positions = unpackLongs(data.value, blockBitsFor(palette.size()), blockCount);
    if (positions.size() < size_t(blockCount))
        throw FileNotImportable("Expected " + std::to_string(blockCount) + " blocks in section but found " +
                                std::to_string(positions.size()));
    // Entries are as wide as the palette needs, so a damaged array can point
    // past its end; such a block has no state to write back.
    for (const int32_t position : positions)
        if (position < 0 || size_t(position) >= palette.size())
            throw FileNotImportable("Block palette position " + std::to_string(position) + " outside a palette of " +
                                    std::to_string(palette.size()));
    // Only after all checks, and with the full palette, so the array is at once wide enough for
    // every position.
    allocateIndices();
    for (int i = 0; i < blockCount; ++i)
        setPosition(i, positions[size_t(i)]);
}

} // namespace Simulation::Export::Minecraft
