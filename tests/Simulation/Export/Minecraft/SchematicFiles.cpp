/*
 * Builds schematic files for the tests from a plain description. SchematicSource::write turns the
 * fields into a tree of tags, packs the block values through varints, then compresses and saves
 * the result. It checks nothing, so a test can write a file that contradicts itself.
 */
#include "SchematicFiles.h"

#include "Util/Serialisation/Compression.h"
#include "Util/Serialisation/NBT/Tags.h"

namespace SchematicFiles {

namespace NBT = Util::Serialisation::NBT;

namespace {

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
std::vector<uint8_t> varints(const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes;
    for (const int32_t value : values) {
        // Unsigned, so the shifts bring in zeros and the loop ends. -1 takes five bytes, the last
        // being 0x0F.
        auto v = uint32_t(value);
        while (v >= 0x80) {
            bytes.push_back(uint8_t(v & 0x7F) | 0x80);
            v >>= 7;
        }
        bytes.push_back(uint8_t(v));
    }
    return bytes;
}

} // namespace

void SchematicSource::write(const std::filesystem::path& path) const {
    std::vector<NBT::TagPtr> children;
    // An empty version leaves the tag out altogether.
    if (version)
        children.push_back(std::make_unique<NBT::TagInt>("Version", *version));
    children.push_back(std::make_unique<NBT::TagInt>("DataVersion", 3578));
    if (widthAsInt)
        children.push_back(std::make_unique<NBT::TagInt>("Width", width));
    else
        children.push_back(std::make_unique<NBT::TagShort>("Width", width));
    children.push_back(std::make_unique<NBT::TagShort>("Height", height));
    children.push_back(std::make_unique<NBT::TagShort>("Length", length));
    std::vector<NBT::TagPtr> paletteTags;
    for (const auto& [key, index] : palette)
        paletteTags.push_back(std::make_unique<NBT::TagInt>(key, index));
    children.push_back(std::make_unique<NBT::TagCompound>("Palette", std::move(paletteTags)));
    children.push_back(std::make_unique<NBT::TagByteArray>("BlockData", varints(values)));
    if (offset) {
        std::vector<NBT::TagPtr> metadata;
        metadata.push_back(std::make_unique<NBT::TagInt>("WEOffsetX", offset->x));
        metadata.push_back(std::make_unique<NBT::TagInt>("WEOffsetY", offset->y));
        metadata.push_back(std::make_unique<NBT::TagInt>("WEOffsetZ", offset->z));
        children.push_back(std::make_unique<NBT::TagCompound>("Metadata", std::move(metadata)));
    }
    const NBT::TagCompound root("Schematic", std::move(children));
    Util::Serialisation::Buffer bytes = root.encoded();
    if (extraRoot) {
        // Moves to the end, so the second tag follows the root and doesn't overwrite it.
        bytes.seek(bytes.getSize());
        NBT::TagInt("second", 1).write(bytes);
    }
    Util::Serialisation::gzip(bytes).save(path);
}

} // namespace SchematicFiles
