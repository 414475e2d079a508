/*
 * Turns a compressed schematic into a list of placed blocks. The file is unpacked and parsed into
 * a tag tree, whose root fills a header in whatever order its children come. The header is checked
 * only once it is complete, since the tests compare several fields. The block loop relies on those
 * checks for its divisions and looks each index up in the palette.
 */
#include "Simulation/Export/Minecraft/Schematic.h"

#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Util/Serialisation/Compression.h"
#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <glm/vec3.hpp>
#include <string>

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

namespace {

struct SchematicHeader {
    int32_t version = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t length = 0;
    std::vector<BlockState> palette;
    std::vector<int32_t> blockData;
    glm::ivec3 offset{0};
};

// Puts each key's state in the slot its value names, so the tags may come in any order. An index
// outside the palette's entry count is ignored, and a slot no key names keeps a default state.
void readPalette(const NBT::TagCompound& palette, std::vector<BlockState>& states) {
    states.assign(palette.children.size(), BlockState());
    for (const auto& child : palette.children) {
        const int32_t index = NBT::cast<NBT::TagInt>(*child).value;
        if (index >= 0 && size_t(index) < states.size())
            states[size_t(index)] = parseStateKey(child->name);
    }
}

void readOffsets(const NBT::TagCompound& metadata, glm::ivec3& offset) {
    for (const auto& child : metadata.children) {
        if (child->name == "WEOffsetX")
            offset.x = NBT::cast<NBT::TagInt>(*child).value;
        else if (child->name == "WEOffsetY")
            offset.y = NBT::cast<NBT::TagInt>(*child).value;
        else if (child->name == "WEOffsetZ")
            offset.z = NBT::cast<NBT::TagInt>(*child).value;
    }
}

SchematicHeader readHeader(const NBT::TagCompound& root) {
    SchematicHeader header;
    for (const auto& child : root.children) {
        const std::string& name = child->name;
        // The dimensions go through uint16_t so that the signed tag covers 0 to 65535: a stored
        // -25536 reads as 40000. DataVersion and PaletteMax are cast, but their values are not
        // kept.
        if (name == "Version")
            header.version = NBT::cast<NBT::TagInt>(*child).value;
        else if (name == "DataVersion" || name == "PaletteMax")
            NBT::cast<NBT::TagInt>(*child);
        else if (name == "Width")
            header.width = uint16_t(NBT::cast<NBT::TagShort>(*child).value);
        else if (name == "Height")
            header.height = uint16_t(NBT::cast<NBT::TagShort>(*child).value);
        else if (name == "Length")
            header.length = uint16_t(NBT::cast<NBT::TagShort>(*child).value);
        else if (name == "Palette")
            readPalette(NBT::cast<NBT::TagCompound>(*child), header.palette);
        else if (name == "BlockData")
            header.blockData = readVarints(NBT::cast<NBT::TagByteArray>(*child).value);
        else if (name == "Metadata")
            readOffsets(NBT::cast<NBT::TagCompound>(*child), header.offset);
    }
    return header;
}

void check(const SchematicHeader& header) {
    // A header without a Version tag still holds 0 and is refused here too.
    if (header.version != 2)
        throw FileNotImportable("Unsupported schematic version - only version 2 supported");
    if (header.width == 0 || header.height == 0 || header.length == 0)
        throw FileNotImportable("Invalid schematic dimensions");
    if (header.palette.empty() || header.blockData.empty())
        throw FileNotImportable("Missing palette or block data");
    // Widened before multiplying: three sides of up to 65535 can overflow 32 bits but fit in 64.
    const uint64_t expected = uint64_t(header.width) * header.height * header.length;
    if (header.blockData.size() != expected)
        throw FileNotImportable("Block data size " + std::to_string(header.blockData.size()) +
                                " doesn't match expected size " + std::to_string(expected));
}

} // namespace

std::vector<int32_t> readVarints(const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> values;
    uint32_t value = 0;
    int byteCount = 0;
    for (const uint8_t byte : bytes) {
        // Bytes AC 02 give 44 + (2 << 7) = 300. A fifth byte is shifted by 28, so only its low
        // four bits remain.
        value |= uint32_t(byte & 0x7F) << (7 * byteCount);
        ++byteCount;
        // Five bytes end a value even with the continuation bit set, which keeps the shift below
        // 32.
        if ((byte & 0x80) == 0 || byteCount == 5) {
            values.push_back(int32_t(value));
            value = 0;
            byteCount = 0;
        }
    }
    if (byteCount > 0)
        values.push_back(int32_t(value));
    return values;
}

BlockState parseStateKey(const std::string& key) {
    const size_t bracket = key.find('[');
    if (bracket == std::string::npos)
        return BlockState(key, {});
    std::map<std::string, std::string> properties;
    // The length leaves out the last character, taken to be the closing bracket:
    // "minecraft:oak_log[axis=y]" gives "axis=y".
    const std::string inside = key.substr(bracket + 1, key.size() - bracket - 2);
    size_t start = 0;
    while (start <= inside.size()) {
        size_t comma = inside.find(',', start);
        if (comma == std::string::npos)
            comma = inside.size();
        const std::string piece = inside.substr(start, comma - start);
        const size_t equals = piece.find('=');
        // A piece without an equals sign, such as the empty one from "[]", is skipped; a repeated
        // property keeps its last value.
        if (equals != std::string::npos)
            properties[piece.substr(0, equals)] = piece.substr(equals + 1);
        start = comma + 1;
    }
    return BlockState(key.substr(0, bracket), std::move(properties));
}

std::vector<PlacedBlock> readSchematic(BlockRegistry& registry, const std::filesystem::path& path) {
    Util::Serialisation::Buffer file(path);
    Util::Serialisation::FileStream stream(Util::Serialisation::gunzip(file));
    auto tags = NBT::Parser().readTags(stream);
    if (tags.size() != 1)
        throw FileNotImportable("Invalid schematic file - should have one root tag");
    const SchematicHeader header = readHeader(NBT::cast<NBT::TagCompound>(*tags.front()));
    check(header);

    std::vector<PlacedBlock> blocks;
    // Fits in 32 bits, as both sides are at most 65535, and is not zero, as check refuses empty
    // sides.
    const uint32_t layer = header.width * header.length;
    for (size_t i = 0; i < header.blockData.size(); ++i) {
        // A negative index becomes a huge unsigned one, so the single comparison below refuses it
        // as well.
        const uint32_t index = uint32_t(header.blockData[i]);
        if (index >= header.palette.size())
            throw FileNotImportable("Invalid palette index " + std::to_string(index) + " (max " +
                                    std::to_string(header.palette.size() - 1) + ")");
        const BlockState& state = header.palette[index];
        // Skipped before getOrAdd, so neither air nor a palette state that no block uses is
        // registered here.
        if (state.name == "minecraft:air")
            continue;
        const auto n = uint32_t(i);
        // x runs fastest, then z, then y. With width 3 and length 2, entry 10 lies at x 10 % 3 =
        // 1, y 10 / 6 = 1 and z (10 / 3) % 2 = 1, before the offset is added.
        blocks.push_back({registry.getOrAdd(state), int32_t(n % header.width) + header.offset.x,
                          int32_t(n / layer) + header.offset.y,
                          int32_t((n / header.width) % header.length) + header.offset.z});
    }
    return blocks;
}

} // namespace Simulation::Export::Minecraft
