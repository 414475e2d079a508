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
    // position, until the next call.
    const Util::Serialisation::Buffer& write(const Chunk& chunk);

private:
    void writeHeader(const Chunk& chunk);
    void writeHeightmaps(const Heightmaps& heightmaps);
    void writeSection(const Section& section);
    void writeBlocks(const BlockPalette& blocks);
    void writeBiomes(const BiomePalette& biomes);
    void writeLongs(const int64_t* values, size_t count);
    // A state's compound payload, encoded once per registry id.
    const std::vector<uint8_t>& stateBytes(int32_t id);

    Util::Serialisation::Buffer buffer;
    const BlockRegistry* registry = nullptr;
    std::vector<std::vector<uint8_t>> states;
    std::vector<int64_t> longs;
};

} // namespace Simulation::Export::Minecraft
