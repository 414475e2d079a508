/*
 * Encodes a chunk straight into NBT bytes, without building a tag tree. write first finds the
 * palette positions each section uses, because the number of sections to store must precede them
 * in the list; then it writes the header tags and the sections. The output buffer, the scratch
 * array for packed longs and the encoded block states are kept between calls to save work. A
 * result therefore holds only until the next write, and one writer can't serve two threads at
 * once.
 */
#include "Simulation/Export/Minecraft/ChunkWriter.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Chunk.h"
#include "Simulation/Export/Minecraft/Packing.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;
using Util::Serialisation::Buffer;

namespace {

// A chunk of the lowest worlds takes some 65 KiB; taller ones grow the buffer.
constexpr uint64_t initialBytes = 1 << 17;

// The type and name that open every named tag; our names are short literals.
void named(Buffer& buffer, uint8_t type, std::string_view name) {
    buffer.writeByte(type);
    buffer.writeShort(int16_t(name.size()));
    buffer.writeBytes(name.data(), name.size());
}

void emptyList(Buffer& buffer, std::string_view name, uint8_t elementType) {
    named(buffer, NBT::TagListId, name);
    buffer.writeByte(elementType);
    buffer.writeInt(0);
}

// List elements carry neither type nor name, so the caller must follow this with exactly count
// bare payloads of elementType.
void listHeader(Buffer& buffer, std::string_view name, uint8_t elementType, size_t count) {
    named(buffer, NBT::TagListId, name);
    buffer.writeByte(elementType);
    buffer.writeInt(int32_t(count));
}

// count bytes at the buffer's position, which moves past them.
uint8_t* claim(Buffer& buffer, uint64_t count) {
    const uint64_t start = buffer.getPosition();
    // The pointer is taken after the seek, since growing the buffer may move its bytes. It holds
    // only until the next write to the buffer, and the caller must fill the whole span.
    buffer.seek(start + count);
    return buffer.data() + start;
}

} // namespace

ChunkWriter::ChunkWriter() : buffer(initialBytes) {}

// The encoded bytes end at the buffer's position; a position of 0 means the chunk had nothing to
// store.
const Buffer& ChunkWriter::write(const Chunk& chunk) {
    // The encoded states are looked up by registry id, and an id may mean another block in another
    // registry.
    if (registry != chunk.registry) {
        registry = chunk.registry;
        states.clear();
    }
    buffer.seek(0);
    used.resize(chunk.sections.size());
    size_t written = 0;
    for (size_t k = 0; k < chunk.sections.size(); ++k) {
        const Section& section = chunk.sections[k];
        used[k] = section.blocks.usedPositions();
        // A section of air is still stored when it carries block light. The same test picks the
        // sections in the loop below; if the two differed, the count in the list header would be
        // wrong and the bytes unreadable.
        if (!section.blockLight.empty() || !section.blocks.onlyAir(used[k]))
            ++written;
    }
    if (written == 0)
        return buffer;
    // The root compound, with an empty name; the end tag after the sections closes it.
    named(buffer, NBT::TagCompoundId, "");
    writeHeader(chunk);
    listHeader(buffer, "sections", NBT::TagCompoundId, written);
    for (size_t k = 0; k < chunk.sections.size(); ++k) {
        const Section& section = chunk.sections[k];
        if (!section.blockLight.empty() || !section.blocks.onlyAir(used[k]))
            writeSection(section, used[k]);
    }
    buffer.writeByte(NBT::TagEndId);
    return buffer;
}

void ChunkWriter::writeHeader(const Chunk& chunk) {
    named(buffer, NBT::TagIntId, "xPos");
    buffer.writeInt(chunk.xPos);
    named(buffer, NBT::TagIntId, "yPos");
    buffer.writeInt(chunk.yPos);
    named(buffer, NBT::TagIntId, "zPos");
    buffer.writeInt(chunk.zPos);
    named(buffer, NBT::TagIntId, "DataVersion");
    buffer.writeInt(chunk.dataVersion);
    named(buffer, NBT::TagLongId, "InhabitedTime");
    buffer.writeLong(chunk.inhabitedTime);
    named(buffer, NBT::TagLongId, "LastUpdate");
    buffer.writeLong(chunk.lastUpdate);
    named(buffer, NBT::TagByteId, "isLightOn");
    buffer.writeByte(chunk.lightOn ? 1 : 0);
    named(buffer, NBT::TagStringId, "Status");
    NBT::writeShortString(buffer, chunk.status);
    writeHeightmaps(chunk.heightmaps, Heightmaps::bitsFor(chunk.top));

    // The three end tags close References, starts and structures, in that order.
    named(buffer, NBT::TagCompoundId, "structures");
    named(buffer, NBT::TagCompoundId, "References");
    buffer.writeByte(NBT::TagEndId);
    named(buffer, NBT::TagCompoundId, "starts");
    buffer.writeByte(NBT::TagEndId);
    buffer.writeByte(NBT::TagEndId);

    // One empty list of lists per section the chunk is high.
    listHeader(buffer, "PostProcessing", NBT::TagListId, size_t(chunk.sectionCount));
    for (int32_t i = 0; i < chunk.sectionCount; ++i) {
        // As a list element, each empty list is just its element type and a count of 0.
        buffer.writeByte(NBT::TagListId);
        buffer.writeInt(0);
    }
    emptyList(buffer, "block_entities", NBT::TagEndId);
    emptyList(buffer, "fluid_ticks", NBT::TagEndId);
    emptyList(buffer, "block_ticks", NBT::TagEndId);
}

// Maps without values are left out. The bits per value come from the chunk's top, so they are the
// same for each map.
void ChunkWriter::writeHeightmaps(const Heightmaps& heightmaps, int bits) {
    named(buffer, NBT::TagCompoundId, "Heightmaps");
    for (size_t i = 0; i < Heightmaps::names.size(); ++i) {
        const std::vector<int32_t>& map = heightmaps.maps[i];
        if (map.empty())
            continue;
        named(buffer, NBT::TagLongArrayId, Heightmaps::names[i]);
        longs.resize(packedLongCount(map.size(), bits));
        packLongs(map.data(), map.size(), bits, longs.data());
        writeLongs(longs.data(), longs.size());
    }
    buffer.writeByte(NBT::TagEndId);
}

// A list element, so it opens with its first child and closes with its own end tag. Y is stored as
// a two's complement byte: −4 becomes 0xFC.
void ChunkWriter::writeSection(const Section& section, const std::vector<int32_t>& usedPositions) {
    named(buffer, NBT::TagByteId, "Y");
    buffer.writeByte(uint8_t(section.y));
    writeBlocks(section.blocks, usedPositions);
    writeBiomes(section.biomes);
    if (!section.blockLight.empty()) {
        named(buffer, NBT::TagByteArrayId, "BlockLight");
        buffer.writeInt(int32_t(section.blockLight.size()));
        buffer.writeBytes(section.blockLight.data(), section.blockLight.size());
    }
    named(buffer, NBT::TagByteArrayId, "SkyLight");
    buffer.writeInt(int32_t(Section::skyLightBytes));
    // Sky light takes four bits a block, so 0xFF sets two blocks to the full level of 15.
    std::memset(claim(buffer, Section::skyLightBytes), 0xFF, Section::skyLightBytes);
    buffer.writeByte(NBT::TagEndId);
}

// Only the palette entries in use are written, in the order of usedPositions. With positions 0, 3
// and 7 in use, position 3 becomes entry 1, so packPositions gets the same list to number the
// blocks to match.
void ChunkWriter::writeBlocks(const BlockPalette& blocks, const std::vector<int32_t>& usedPositions) {
    named(buffer, NBT::TagCompoundId, "block_states");
    const size_t count = usedPositions.size();
    listHeader(buffer, "palette", NBT::TagCompoundId, count);
    for (const int32_t position : usedPositions) {
        const std::vector<uint8_t>& state = stateBytes(blocks.palette[size_t(position)]);
        buffer.writeBytes(state.data(), state.size());
    }
    // With a single state each block is entry 0, and the data array is left out.
    if (count > 1) {
        named(buffer, NBT::TagLongArrayId, "data");
        const int bits = blockBitsFor(count);
        longs.resize(packedLongCount(BlockPalette::blockCount, bits));
        blocks.packPositions(bits, longs.data(), usedPositions);
        writeLongs(longs.data(), longs.size());
    }
    buffer.writeByte(NBT::TagEndId);
}

// Unlike the block palette, the names are written whole and in order, so the indices are packed as
// they stand.
void ChunkWriter::writeBiomes(const BiomePalette& biomes) {
    named(buffer, NBT::TagCompoundId, "biomes");
    listHeader(buffer, "palette", NBT::TagStringId, biomes.names.size());
    for (const std::string& name : biomes.names)
        NBT::writeShortString(buffer, name);
    if (biomes.names.size() >= 2) {
        named(buffer, NBT::TagLongArrayId, "data");
        const int bits = bitsFor(biomes.names.size());
        longs.resize(packedLongCount(biomes.indices.size(), bits));
        packLongs(biomes.indices.data(), biomes.indices.size(), bits, longs.data());
        writeLongs(longs.data(), longs.size());
    }
    buffer.writeByte(NBT::TagEndId);
}

// The count is in longs, not bytes. NBT stores numbers with the highest byte first, so they are
// swapped on little-endian machines; memcpy is used because the place in the buffer needn't be
// aligned for a long.
void ChunkWriter::writeLongs(const int64_t* values, size_t count) {
    buffer.writeInt(int32_t(count));
    uint8_t* out = claim(buffer, count * sizeof(int64_t));
    for (size_t i = 0; i < count; ++i) {
        uint64_t value = uint64_t(values[i]);
        if constexpr (std::endian::native == std::endian::little)
            value = __builtin_bswap64(value);
        std::memcpy(out + i * sizeof(int64_t), &value, sizeof(int64_t));
    }
}

// Encodes each state once and reuses its bytes for later sections and chunks. The reference holds
// only until the next call, which may resize the table.
const std::vector<uint8_t>& ChunkWriter::stateBytes(int32_t id) {
    // Refuses an id the registry never gave out before it sizes the table.
    const BlockState& state = registry->getState(id);
    if (size_t(id) >= states.size())
        states.resize(size_t(id) + 1);
    std::vector<uint8_t>& bytes = states[size_t(id)];
    // Empty marks a state not yet encoded; an encoded compound has at least its end tag.
    if (bytes.empty()) {
        Buffer encoded(64);
        // Only the payload is kept, since palette entries are list elements without type or name.
        state.toTag()->writePayload(encoded);
        bytes.assign(encoded.data(), encoded.data() + encoded.getPosition());
    }
    return bytes;
}

} // namespace Simulation::Export::Minecraft
