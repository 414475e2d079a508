#pragma once

#include "Simulation/Export/Minecraft/Chunk.h"
#include "Simulation/Export/Minecraft/RegionArena.h"
#include "Util/Serialisation/Buffer.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace Simulation::Export::Minecraft {

// One chunk's zlib stream, as it goes into a region file; empty for a chunk
// of nothing but air, which the file leaves out.
struct CompressedChunk {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
};

// 32 × 32 chunks (512 × 512 block columns) of the exported world and their
// region file: an 8 KiB header of locations and timestamps, then each chunk's
// compressed tree in whole 4096-byte sectors. One export worker owns a region.
class Region {
public:
    static constexpr int chunksPerSide = 32;
    static constexpr int chunkCount = chunksPerSide * chunksPerSide;
    static constexpr int columnsPerSide = chunksPerSide * 16;
    static constexpr uint64_t sectorBytes = 4096;
    static constexpr uint64_t headerBytes = 2 * sectorBytes;
    static constexpr uint64_t maxSectorsPerChunk = 255;
    static constexpr uint64_t maxChunkTreeBytes = 1 << 20;
    // What one chunk's tree may take in memory: a few times what the
    // tallest chunk the writer makes holds (a few hundred kilobytes, mostly
    // its light arrays), where a sector of hostile stream could inflate to
    // tens of megabytes of tags.
    static constexpr uint64_t maxChunkTreeMemory = 2 * maxChunkTreeBytes;
    static constexpr int32_t timestamp = 1710905388;
    // zlib's fastest level. The exporter's time went mostly into deflate at
    // the default level (6). A chunk is padded to whole 4 KiB sectors: in a
    // world 384 blocks high every chunk takes one sector at either level, so
    // the files are as large; the tallest worlds' grow by about a twelfth.
    static constexpr int compressionLevel = 1;

    Region(const BlockRegistry& registry, glm::ivec2 position, int32_t top);
    Region(Region&&) noexcept = default;
    Region& operator=(Region&&) noexcept = default;

    // The region held in a region file's bytes, from the buffer's first byte.
    // FileNotImportable for anything that is not a whole, readable file.
    static Region read(BlockRegistry& registry, Util::Serialisation::Buffer& buffer);
    // FileNotImportable "incorrect number of chunk meta data", "zlib
    // compression failed", "chunk too large for a region file".
    Util::Serialisation::Buffer write() const;
    // Each chunk's stream on its own, as write() lays them out.
    std::vector<CompressedChunk> compressChunks() const;
    // The file around 1024 compressed chunks, in chunk order from sector 2.
    static Util::Serialisation::Buffer writeChunks(const std::vector<CompressedChunk>& records);

    // Columns are in region coordinates, 0 to 511; others are ignored.
    void setBlocks(glm::ivec2 column, int32_t fromLevel, int32_t toLevel, int32_t id);
    void replaceLowest(glm::ivec2 column, int32_t targetId, int32_t replacementId,
                       std::span<const int32_t> notOn = {});

    void setScale(float scale, glm::ivec2 offset);
    glm::vec2 blockToWorld(glm::vec2 p) const;

    Chunk& chunkAt(int cx, int cz) { return chunks[size_t(cz * chunksPerSide + cx)]; }
    const Chunk& chunkAt(int cx, int cz) const { return chunks[size_t(cz * chunksPerSide + cx)]; }
    // Bytes held by the section index arrays of every chunk.
    size_t indexBytes() const;

    const BlockRegistry* registry;
    // Ahead of the chunks, so it outlives what they take from it.
    std::unique_ptr<RegionArena> arena = std::make_unique<RegionArena>();
    std::vector<Chunk> chunks;
    // Every stored chunk's tree as read, by its place (x, z) in the region.
    std::map<std::pair<int, int>, std::unique_ptr<Util::Serialisation::NBT::TagCompound>> chunkTags;
    glm::ivec2 position;
    glm::ivec2 chunkOrigin;
    glm::ivec2 blockOrigin;
    glm::vec2 worldOrigin{0.0f};
    float scale = 1.0f;
    int32_t top;

private:
    // A region without chunks, to be filled by the reader.
    Region(const BlockRegistry& registry, int32_t top);

    Chunk* chunkOfColumn(glm::ivec2& column);
    void readChunk(BlockRegistry& registry, const uint8_t* chunkData, uint32_t length, glm::ivec2 place,
                   std::vector<uint8_t>& inflated);
};

} // namespace Simulation::Export::Minecraft
