#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Export::Minecraft {

class BlockRegistry;
class IndexArena;

// Frees an index array the palette allocated itself, not an arena's block.
struct NarrowRelease {
    bool owned = true;
    void operator()(uint8_t* bytes) const {
        if (owned)
            delete[] bytes;
    }
};

// The blocks of one 16³ section: registry ids in order of first use and, per
// block, its position in that list. While the palette holds one entry every
// block uses it, and the index array need not exist: a region holds tens of
// thousands of sections, most of them never touched. Positions take a byte
// each while the palette has at most 256 entries (every section an export
// writes): the arrays are what an export spends its time faulting in.
class BlockPalette {
public:
    static constexpr int blockCount = 4096;
    // From a block to the one above it.
    static constexpr int levelStride = 256;

    // Byte-wide index arrays come from the arena when one is given; it must
    // outlive the palette.
    explicit BlockPalette(const BlockRegistry& registry, IndexArena* arena = nullptr);

    // The position of the id, appended when it is new.
    int32_t indexOf(int32_t id);
    // Makes the index array exist and hold zeros while the palette has at most
    // one entry; after that the array is live and left alone.
    void fillIndices();

    // Block index (x + 16 z + 256 y) to palette position and back.
    void setPosition(int index, int32_t position) {
        if (narrow)
            narrow[size_t(index)] = uint8_t(position);
        else
            wide[size_t(index)] = position;
    }
    // count blocks straight up from index take the position.
    void setRun(int index, int count, int32_t position) {
        for (int i = 0; i < count; ++i)
            setPosition(index + i * levelStride, position);
    }
    int32_t positionAt(int index) const {
        return narrow ? narrow[size_t(index)] : wide ? wide[size_t(index)] : 0;
    }
    int32_t idAt(int index) const { return palette[size_t(positionAt(index))]; }

    // The positions of all blocks as longs of the given width; the palette
    // holds more than one entry.
    void packPositions(int bits, int64_t* out) const;

    size_t indexBytes() const {
        return narrow ? blockCount * sizeof(uint8_t) : wide ? blockCount * sizeof(int32_t) : 0;
    }

    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag() const;
    // FileNotImportable "Wrong tag type for block states", "Expected 4096
    // blocks in section but found {}", or a block pointing past the palette.
    static BlockPalette fromTag(const Util::Serialisation::NBT::Tag& tag, BlockRegistry& registry);
    void readPalette(const Util::Serialisation::NBT::Tag& tag, BlockRegistry& registry);

    std::vector<int32_t> palette;

private:
    static constexpr size_t narrowEntries = 256;

    bool hasIndices() const { return narrow || wide; }
    void allocateIndices();
    void widenIndices();
    void readData(const Util::Serialisation::NBT::TagLongArray& data);

    const BlockRegistry* registry;
    IndexArena* arena;
    // One of the two exists once the section holds more than one kind of block.
    std::unique_ptr<uint8_t[], NarrowRelease> narrow;
    std::unique_ptr<int32_t[]> wide;
};

} // namespace Simulation::Export::Minecraft
