#pragma once

#include "Simulation/Export/Minecraft/RegionArena.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Export::Minecraft {

class BlockRegistry;

// Frees an index array the palette allocated itself, not an arena's block.
struct SmallIndexRelease {
    bool owned = true;
    void operator()(uint8_t* bytes) const {
        if (owned)
            delete[] bytes;
    }
};

// The blocks of one 16³ section: registry ids in order of first use and, per
// block, its position in that list. While the palette holds one entry every
// block uses it, and the index array need not exist: a region holds tens of
// thousands of sections, most of them never touched. Positions take half a
// byte each while the palette has at most 16 entries (nearly every section an
// export writes, and then the array is already the file's packed longs), a
// byte up to 256 entries, and four bytes beyond: the arrays are what an export
// spends its time faulting in.
class BlockPalette {
public:
    static constexpr int blockCount = 4096;
    // From a block to the one above it.
    static constexpr int levelStride = 256;

    // The palette and index arrays of up to 256 entries come from the arena
    // when one is given; it must outlive the palette.
    explicit BlockPalette(const BlockRegistry& registry, RegionArena* arena = nullptr);

    // The position of the id, appended when it is new.
    int32_t indexOf(int32_t id);
    // Makes the index array exist and hold zeros while the palette has at most
    // one entry; after that the array is live and left alone. (Positions
    // written so far are below the palette size, so with one entry an
    // existing array holds zeros already.)
    void fillIndices() {
        if (palette.size() <= 1 && !hasIndices())
            allocateIndices();
    }

    // Block index (x + 16 z + 256 y) to palette position and back.
    void setPosition(int index, int32_t position) { setRun(index, 1, position); }
    // count blocks straight up from index take the position.
    void setRun(int index, int count, int32_t position) {
        switch (width) {
        case Width::nibble: {
            // Even blocks in the low half of their byte.
            const int shift = (index & 1) * 4;
            const auto keep = uint8_t(0xF0 >> shift);
            const auto value = uint8_t(position << shift);
            uint8_t* at = small.get() + index / 2;
            for (int i = 0; i < count; ++i, at += levelStride / 2)
                *at = uint8_t((*at & keep) | value);
            return;
        }
        case Width::byte:
            for (int i = 0; i < count; ++i)
                small[size_t(index + i * levelStride)] = uint8_t(position);
            return;
        default:
            for (int i = 0; i < count; ++i)
                wide[size_t(index + i * levelStride)] = position;
        }
    }
    int32_t positionAt(int index) const {
        switch (width) {
        case Width::none: return 0;
        case Width::nibble: return small[size_t(index / 2)] >> ((index & 1) * 4) & 0xF;
        case Width::byte: return small[size_t(index)];
        default: return wide[size_t(index)];
        }
    }
    int32_t idAt(int index) const { return palette[size_t(positionAt(index))]; }

    // The palette positions some block uses, in palette order. Palettes only
    // grow while a region is built (ground laid over by water, leaves by
    // trunks), so a section is written with these entries alone.
    std::vector<int32_t> usedPositions() const;
    bool onlyAir(const std::vector<int32_t>& used) const;
    // The positions of all blocks as longs of the given width, each
    // renumbered to its place among the used ones.
    void packPositions(int bits, int64_t* out, const std::vector<int32_t>& used) const;

    size_t indexBytes() const;

    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag() const;
    // FileNotImportable "Wrong tag type for block states", "Expected 4096
    // blocks in section but found {}", or a block pointing past the palette.
    static BlockPalette fromTag(const Util::Serialisation::NBT::Tag& tag, BlockRegistry& registry);
    void readPalette(const Util::Serialisation::NBT::Tag& tag, BlockRegistry& registry);

    std::vector<int32_t, ArenaAllocator<int32_t>> palette;

private:
    static constexpr size_t nibbleEntries = 16;
    static constexpr size_t byteEntries = 256;
    enum class Width : uint8_t { none, nibble, byte, word };

    bool hasIndices() const { return width != Width::none; }
    void packAllPositions(int bits, int64_t* out) const;
    // An array for the palette's present size, holding zeros.
    void allocateIndices();
    // Moves the positions to the array the palette's size now needs.
    void widenIndices();
    void readData(const Util::Serialisation::NBT::TagLongArray& data);
    std::unique_ptr<uint8_t[], SmallIndexRelease> smallArray(size_t bytes);

    const BlockRegistry* registry;
    RegionArena* arena;
    Width width = Width::none;
    // The nibble or byte array, or the four-byte one.
    std::unique_ptr<uint8_t[], SmallIndexRelease> small;
    std::unique_ptr<int32_t[]> wide;
};

} // namespace Simulation::Export::Minecraft
