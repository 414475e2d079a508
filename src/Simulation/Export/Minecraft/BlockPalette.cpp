#include "Simulation/Export/Minecraft/BlockPalette.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Simulation/Export/Minecraft/RegionArena.h"
#include "Simulation/Export/Minecraft/Packing.h"
#include "Simulation/Export/Minecraft/TagReading.h"
#include "Util/Assert.h"

#include <algorithm>
#include <cstring>

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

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
    if ((width == Width::nibble && palette.size() > nibbleEntries) ||
        (width == Width::byte && palette.size() > byteEntries))
        widenIndices();
    return int32_t(palette.size() - 1);
}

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
    std::vector<int32_t> positions(blockCount);
    for (int i = 0; i < blockCount; ++i)
        positions[size_t(i)] = positionAt(i);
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
    const size_t from = writtenFrom();
    std::vector<NBT::TagPtr> states;
    states.reserve(palette.size() - from);
    for (size_t i = from; i < palette.size(); ++i)
        states.push_back(registry->getState(palette[i]).toTag());
    tag->children.push_back(std::make_unique<NBT::TagList>(std::move(states), "palette", NBT::TagCompoundId));
    if (palette.size() - from > 1) {
        const int bits = blockBitsFor(palette.size() - from);
        std::vector<int64_t> longs(packedLongCount(blockCount, bits));
        packPositions(bits, longs.data(), from == 1);
        tag->children.push_back(std::make_unique<NBT::TagLongArray>("data", std::move(longs)));
    }
    return tag;
}

bool BlockPalette::firstEntryUnused() const {
    if (palette.size() <= 1)
        return false;
    switch (width) {
    case Width::none: return false;
    case Width::nibble:
        for (size_t at = 0; at < blockCount / 16; ++at) {
            uint64_t word;
            std::memcpy(&word, small.get() + at * 8, sizeof word);
            // A nibble of 0 somewhere in the word.
            if (((word - 0x1111111111111111ull) & ~word & 0x8888888888888888ull) != 0)
                return false;
        }
        return true;
    case Width::byte: return std::memchr(small.get(), 0, blockCount) == nullptr;
    default: return std::find(wide.get(), wide.get() + blockCount, 0) == wide.get() + blockCount;
    }
}

void BlockPalette::packAllPositions(int bits, int64_t* out) const {
    switch (width) {
    case Width::nibble:
        // Half a byte a block, lowest first, is already four-bit longs.
        DH_REQUIRE(bits == 4, "a palette of at most 16 entries packs four bits a block");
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

void BlockPalette::packPositions(int bits, int64_t* out, bool withoutFirst) const {
    if (!withoutFirst)
        return packAllPositions(bits, out);
    if (width == Width::nibble && bits == 4) {
        // Every nibble is at least 1: one lower each, without borrows.
        packAllPositions(bits, out);
        for (size_t at = 0; at < blockCount / 16; ++at)
            out[at] = int64_t(uint64_t(out[at]) - 0x1111111111111111ull);
        return;
    }
    std::vector<int32_t> lowered(blockCount);
    for (int i = 0; i < blockCount; ++i)
        lowered[size_t(i)] = positionAt(i) - 1;
    packLongs(lowered.data(), blockCount, bits, out);
}

BlockPalette BlockPalette::fromTag(const NBT::Tag& tag, BlockRegistry& registry) {
    const auto& compound = compoundOr(tag, "Wrong tag type for block states");
    BlockPalette blocks(registry);
    for (const auto& child : compound.children)
        if (child->name == "palette")
            blocks.readPalette(*child, registry);
    if (blocks.palette.empty())
        return blocks;
    for (const auto& child : compound.children)
        if (child->name == "data")
            blocks.readData(NBT::cast<NBT::TagLongArray>(*child));
    if (blocks.palette.size() > 1 && !blocks.hasIndices())
        blocks.allocateIndices();
    return blocks;
}

void BlockPalette::readPalette(const NBT::Tag& tag, BlockRegistry& registry) {
    const auto* list = dynamic_cast<const NBT::TagList*>(&tag);
    if (!list)
        throw FileNotImportable("Wrong tag type for block palette");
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
    allocateIndices();
    for (int i = 0; i < blockCount; ++i)
        setPosition(i, positions[size_t(i)]);
}

} // namespace Simulation::Export::Minecraft
