#pragma once

#include "Util/Serialisation/Buffer.h"

#include <cstdint>
#include <vector>

namespace Simulation::Export::Minecraft {

class BlockPalette;
class BlockRegistry;
class BiomePalette;
class Chunk;
class Heightmaps;
class Section;

// A chunk's NBT bytes written straight into one buffer kept from chunk to
// chunk: the bytes Chunk::toTag() gives, without building the tree. Building
// and freeing a tree of some hundred tags per chunk cost an export as much
// time as deflate. One writer per thread.
class ChunkWriter {
public:
    ChunkWriter();

    // The bytes stay in the writer's buffer, from its first byte to its
    // position, until the next call. A chunk of nothing but air writes no
    // bytes: its region leaves it out.
    const Util::Serialisation::Buffer& write(const Chunk& chunk);

private:
    void writeHeader(const Chunk& chunk);
    void writeHeightmaps(const Heightmaps& heightmaps, int bits);
    void writeSection(const Section& section, const std::vector<int32_t>& used);
    void writeBlocks(const BlockPalette& blocks, const std::vector<int32_t>& used);
    void writeBiomes(const BiomePalette& biomes);
    void writeLongs(const int64_t* values, size_t count);
    // A state's compound payload, encoded once per registry id.
    const std::vector<uint8_t>& stateBytes(int32_t id);

    Util::Serialisation::Buffer buffer;
    const BlockRegistry* registry = nullptr;
    std::vector<std::vector<uint8_t>> states;
    std::vector<int64_t> longs;
    // Per section of the chunk being written, the palette entries its blocks use.
    std::vector<std::vector<int32_t>> used;
};

} // namespace Simulation::Export::Minecraft
