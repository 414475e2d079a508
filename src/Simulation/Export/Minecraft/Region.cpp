#include "Simulation/Export/Minecraft/Region.h"

#include "Simulation/Export/Minecraft/ChunkWriter.h"
#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;
using Util::Serialisation::Buffer;

namespace {

constexpr uint8_t zlibCompression = 2;
// Chunk length and compression type ahead of every stream.
constexpr uint64_t chunkPrefixBytes = 5;

uint32_t readBigEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

uint64_t sectorsFor(uint64_t compressedSize) {
    return (compressedSize + chunkPrefixBytes + Region::sectorBytes - 1) / Region::sectorBytes;
}

void writeZeros(Buffer& output, uint64_t count) {
    static const uint8_t zeros[65536] = {};
    for (uint64_t left = count; left > 0;) {
        const uint64_t stretch = std::min<uint64_t>(left, sizeof(zeros));
        output.writeBytes(zeros, stretch);
        left -= stretch;
    }
}

struct Location {
    uint32_t sector = 0;
    uint32_t count = 0;
};

// zlib's one-call compressor, with its state kept from chunk to chunk: the
// same bytes, without allocating and clearing a quarter megabyte per chunk.
class ChunkCompressor {
public:
    explicit ChunkCompressor(int level) {
        if (deflateInit(&stream, level) != Z_OK)
            throw FileNotImportable("zlib compression failed");
    }
    ~ChunkCompressor() { deflateEnd(&stream); }
    ChunkCompressor(const ChunkCompressor&) = delete;
    ChunkCompressor& operator=(const ChunkCompressor&) = delete;

    // The stream stays in the compressor until the next call.
    std::span<const uint8_t> compress(const uint8_t* bytes, uint64_t count) {
        scratch.resize(compressBound(uLong(count)));
        if (count > std::numeric_limits<uInt>::max() || deflateReset(&stream) != Z_OK)
            throw FileNotImportable("zlib compression failed");
        stream.next_in = const_cast<Bytef*>(bytes);
        stream.avail_in = uInt(count);
        stream.next_out = scratch.data();
        stream.avail_out = uInt(scratch.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            throw FileNotImportable("zlib compression failed");
        return {scratch.data(), size_t(stream.total_out)};
    }

private:
    z_stream stream{};
    std::vector<uint8_t> scratch;
};

// A region file laid out as its chunks' streams come: each from a sector
// boundary behind the header, in chunk order, the header written last. The
// buffer starts at the size of a file whose chunks each fit one sector, and
// grows past that only for larger chunks.
class RegionFileLayout {
public:
    RegionFileLayout() : output(Region::headerBytes + Region::chunkCount * Region::sectorBytes) {
        output.seek(Region::headerBytes);
        locations.reserve(Region::chunkCount);
    }

    // An empty stream is a chunk of nothing but air, left out of the file:
    // the game makes it again, empty, from the world's void generator.
    void add(std::span<const uint8_t> stream) {
        if (stream.empty()) {
            locations.push_back({});
            return;
        }
        const uint64_t count = sectorsFor(stream.size());
        // The count is one byte; a wrapped count would make the next chunk
        // overwrite this one's tail.
        if (count > Region::maxSectorsPerChunk)
            throw FileNotImportable("chunk too large for a region file");
        const uint64_t sector = output.getPosition() / Region::sectorBytes;
        output.writeInt(int32_t(stream.size() + 1));
        output.writeByte(zlibCompression);
        output.writeBytes(stream.data(), stream.size());
        writeZeros(output, count * Region::sectorBytes - stream.size() - chunkPrefixBytes);
        locations.push_back({uint32_t(sector), uint32_t(count)});
    }

    Buffer finish() {
        output.seek(0);
        for (const auto& location : locations) {
            for (int shift = 16; shift >= 0; shift -= 8)
                output.writeByte(uint8_t(location.sector >> shift));
            output.writeByte(uint8_t(location.count));
        }
        for (size_t i = 0; i < locations.size(); ++i)
            output.writeInt(Region::timestamp);
        output.seek(0);
        return std::move(output);
    }

private:
    Buffer output;
    std::vector<Location> locations;
};

std::vector<Location> readLocations(const Buffer& buffer) {
    if (buffer.getSize() < Region::headerBytes)
        throw FileNotImportable("region file shorter than its header");
    std::vector<Location> locations(Region::chunkCount);
    for (size_t i = 0; i < locations.size(); ++i)
        locations[i] = {readBigEndian(buffer.data() + 4 * i, 3), buffer.data()[4 * i + 3]};
    return locations;
}

// Present chunks must start behind the header and not share sectors: two
// entries naming the same stream would inflate it twice over.
void requireSeparateSectors(const std::vector<Location>& locations) {
    std::vector<Location> present;
    for (const auto& location : locations)
        if (location.sector != 0)
            present.push_back(location);
    std::sort(present.begin(), present.end(), [](const Location& a, const Location& b) { return a.sector < b.sector; });
    uint64_t free = Region::headerBytes / Region::sectorBytes;
    for (const auto& location : present) {
        if (location.count == 0)
            throw FileNotImportable("chunk stored in no sectors");
        if (location.sector < free)
            throw FileNotImportable("chunk sectors overlap the header or another chunk");
        free = uint64_t(location.sector) + location.count;
    }
}

// Every chunk's tree written into one buffer and deflated by one stream, in
// file order; `take` gets each compressed stream while it is still valid.
template <typename Take>
void compressEach(const std::vector<Chunk>& chunks, Take&& take) {
    if (chunks.size() != size_t(Region::chunkCount))
        throw FileNotImportable("incorrect number of chunk meta data");
    ChunkWriter writer;
    ChunkCompressor compressor(Region::compressionLevel);
    for (const auto& chunk : chunks) {
        const Buffer& tree = writer.write(chunk);
        if (tree.getPosition() == 0)
            take(std::span<const uint8_t>());
        else
            take(compressor.compress(tree.data(), tree.getPosition()));
    }
}

} // namespace

Region::Region(const BlockRegistry& registry, glm::ivec2 position, int32_t top)
    : registry(&registry), position(position), chunkOrigin(position * chunksPerSide),
      blockOrigin(position * columnsPerSide), top(top) {
    chunks.reserve(chunkCount);
    for (int cz = 0; cz < chunksPerSide; ++cz)
        for (int cx = 0; cx < chunksPerSide; ++cx)
            chunks.emplace_back(registry, chunkOrigin.x + cx, -4, chunkOrigin.y + cz, top, arena.get());
}

Region::Region(const BlockRegistry& registry, int32_t top)
    : registry(&registry), position(0), chunkOrigin(0), blockOrigin(0), top(top) {}

Chunk* Region::chunkOfColumn(glm::ivec2& column) {
    if (column.x < 0 || column.y < 0 || column.x >= columnsPerSide || column.y >= columnsPerSide)
        return nullptr;
    Chunk& chunk = chunkAt(column.x / 16, column.y / 16);
    column %= 16;
    return &chunk;
}

void Region::setBlocks(glm::ivec2 column, int32_t fromLevel, int32_t toLevel, int32_t id) {
    if (Chunk* chunk = chunkOfColumn(column))
        chunk->setBlocks(column, fromLevel, toLevel, id);
}

void Region::replaceLowest(glm::ivec2 column, int32_t targetId, int32_t replacementId,
                           std::span<const int32_t> notOn) {
    if (Chunk* chunk = chunkOfColumn(column))
        chunk->replaceLowest(column, targetId, replacementId, notOn);
}

void Region::setScale(float newScale, glm::ivec2 offset) {
    scale = newScale;
    worldOrigin = (glm::vec2(blockOrigin) + glm::vec2(offset) * 0.5f) / scale;
}

glm::vec2 Region::blockToWorld(glm::vec2 p) const { return p / scale + worldOrigin; }

size_t Region::indexBytes() const {
    size_t bytes = 0;
    for (const auto& chunk : chunks)
        bytes += chunk.indexBytes();
    return bytes;
}

std::vector<CompressedChunk> Region::compressChunks() const {
    std::vector<CompressedChunk> records;
    records.reserve(chunks.size());
    compressEach(chunks, [&](std::span<const uint8_t> stream) {
        CompressedChunk record{std::unique_ptr<uint8_t[]>(new uint8_t[stream.size()]), uint32_t(stream.size())};
        if (!stream.empty())
            std::memcpy(record.bytes.get(), stream.data(), stream.size());
        records.push_back(std::move(record));
    });
    return records;
}

// Each stream goes straight into the file.
Buffer Region::write() const {
    RegionFileLayout file;
    compressEach(chunks, [&](std::span<const uint8_t> stream) { file.add(stream); });
    return file.finish();
}

Buffer Region::writeChunks(const std::vector<CompressedChunk>& records) {
    if (records.size() != size_t(chunkCount))
        throw FileNotImportable("incorrect number of chunk meta data");
    RegionFileLayout file;
    for (const auto& record : records)
        file.add({record.bytes.get(), record.size});
    return file.finish();
}

Region Region::read(BlockRegistry& registry, Buffer& buffer) {
    const auto locations = readLocations(buffer);
    requireSeparateSectors(locations);
    Region region(registry, 383);
    region.chunks.reserve(chunkCount);
    std::vector<uint8_t> inflated(maxChunkTreeBytes);
    const uint64_t size = buffer.getSize();
    for (int i = 0; i < chunkCount; ++i) {
        const glm::ivec2 place(i % chunksPerSide, i / chunksPerSide);
        const Location& location = locations[size_t(i)];
        if (location.sector == 0) {
            region.chunks.emplace_back(registry, place.x, -4, place.y, 383);
            continue;
        }
        const uint64_t start = uint64_t(location.sector) * sectorBytes;
        if (start + chunkPrefixBytes > size)
            throw FileNotImportable("chunk lies past the end of the file");
        const uint32_t length = readBigEndian(buffer.data() + start, 4);
        if (length == 0)
            throw FileNotImportable("chunk of length 0");
        if (start + 4 + length > size)
            throw FileNotImportable("chunk lies past the end of the file");
        if (4 + uint64_t(length) > uint64_t(location.count) * sectorBytes)
            throw FileNotImportable("chunk length reaches past its sectors");
        region.readChunk(registry, buffer.data() + start + 4, length, place, inflated);
    }
    return region;
}

void Region::readChunk(BlockRegistry& registry, const uint8_t* chunkData, uint32_t length, glm::ivec2 place,
                       std::vector<uint8_t>& inflated) {
    if (chunkData[0] != zlibCompression)
        throw FileNotImportable("unsupported compression type");
    uLongf inflatedSize = uLongf(inflated.size());
    if (uncompress(inflated.data(), &inflatedSize, chunkData + 1, uLong(length - 1)) != Z_OK)
        throw FileNotImportable("zlib decompression failed");

    std::unique_ptr<uint8_t[]> tree(new uint8_t[inflatedSize ? inflatedSize : 1]);
    std::memcpy(tree.get(), inflated.data(), inflatedSize);
    Util::Serialisation::FileStream stream(std::move(tree), inflatedSize);
    // Inflated, a sector may stand for a megabyte of tree; what is kept is
    // held to what a valid chunk holds.
    NBT::Parser parser;
    parser.memoryLimit = maxChunkTreeMemory;
    auto tags = parser.readTags(stream);
    if (tags.size() != 1)
        throw FileNotImportable("could not parse tags from chunk");
    chunks.push_back(Chunk::fromTag(*tags.front(), registry));
    chunkTags[{place.x, place.y}].reset(static_cast<NBT::TagCompound*>(tags.front().release()));
}

} // namespace Simulation::Export::Minecraft
