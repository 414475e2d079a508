/*
 * Gives the Minecraft export tests their common tools: turning tags into bytes and back, making
 * region records, reading and patching big-endian numbers, and running node scripts. Helpers that
 * cannot deliver a tag, child or compressed record throw, which gtest reports as a failure of the
 * running test. The node helpers work in sequence: missingReaders() says why a test must be
 * skipped, findNode() gives the program, and runNode() starts it with the package folder set.
 */
#include "MinecraftSupport.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/NBT/Parser.h"

#include "Support/ToolRun.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace MinecraftSupport {

namespace NBT = Util::Serialisation::NBT;
using namespace Simulation::Export::Minecraft;

std::vector<uint8_t> bytesOf(const NBT::Tag& tag) {
    Util::Serialisation::Buffer buffer(1024);
    tag.write(buffer);
    return bytesOf(buffer);
}

NBT::TagPtr parseOne(const std::vector<uint8_t>& bytes) {
    // The stream takes over this block and is told the true length, so the spare byte is not part
    // of the input; it only keeps the block from being empty.
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size() + 1]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    Util::Serialisation::FileStream stream(std::move(block), bytes.size());
    auto tags = NBT::Parser().readTags(stream);
    if (tags.size() != 1)
        throw std::runtime_error("expected one tag, found " + std::to_string(tags.size()));
    return std::move(tags.front());
}

// Names match exactly, case included, and the first of several equal names is returned. The
// reference is into parent and is valid only as long as that child is.
const NBT::Tag& child(const NBT::TagComposite& parent, const std::string& name) {
    for (const auto& tag : parent.children)
        if (tag->name == name)
            return *tag;
    throw std::runtime_error("no child " + name);
}

NBT::Tag& child(NBT::TagComposite& parent, const std::string& name) {
    // The cast to const picks the other overload; without it this function would call itself
    // without end. Removing const again is allowed because the caller's parent is not const.
    return const_cast<NBT::Tag&>(child(static_cast<const NBT::TagComposite&>(parent), name));
}

std::vector<std::string> childNames(const NBT::TagComposite& parent) {
    std::vector<std::string> names;
    for (const auto& tag : parent.children)
        names.push_back(tag->name);
    return names;
}

CompressedChunk compressed(const std::vector<uint8_t>& bytes) {
    // size is the room available when compress2 is called and the length really used when it
    // returns. The room is zlib's upper bound, so the block is usually larger than the record;
    // only record.size bytes count.
    uLongf size = compressBound(uLong(bytes.size()));
    CompressedChunk record{std::unique_ptr<uint8_t[]>(new uint8_t[size]), 0};
    if (compress2(record.bytes.get(), &size, bytes.data(), uLong(bytes.size()), Region::compressionLevel) != Z_OK)
        throw std::runtime_error("compress2 failed");
    record.size = uint32_t(size);
    return record;
}

CompressedChunk filler(uint32_t size) {
    CompressedChunk record{std::unique_ptr<uint8_t[]>(new uint8_t[size]), size};
    std::memset(record.bytes.get(), 0xAB, size);
    return record;
}

std::vector<CompressedChunk> airRecords() {
    BlockRegistry registry;
    // The writer leaves such chunks out; a file that stores them (another
    // program's) is as valid, and gives every entry a stream to damage.
    std::vector<CompressedChunk> records;
    // The loop binds to a member of the temporary Region, which keeps the whole Region alive until
    // the loop ends.
    for (const auto& chunk : Region(registry, {0, 0}, 383).chunks)
        records.push_back(compressed(bytesOf(*chunk.toTag())));
    return records;
}

std::vector<uint8_t> bytesOf(const Util::Serialisation::Buffer& buffer) {
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.getSize());
}

Util::Serialisation::Buffer bufferOf(const std::vector<uint8_t>& bytes) {
    Util::Serialisation::Buffer buffer(bytes.size() + 1);
    buffer.writeBytes(bytes.data(), bytes.size());
    // Without the rewind a reader would start behind the last byte written.
    buffer.seek(0);
    return buffer;
}

// Bytes 00 10 02 with count 3 go through 0 and 16 to 16 * 256 + 2 = 4098. With a count above 4 the
// first bytes would be shifted out; an offset past the end throws.
uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t offset, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes.at(offset + size_t(i));
    return value;
}

// Fills from the last byte backwards, as the low byte is the one at hand: 4098 with count 3 stores
// 02, then 10, then 00. Bits that do not fit in count bytes are dropped.
void putBigEndian(std::vector<uint8_t>& bytes, size_t offset, int count, uint32_t value) {
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes.at(offset + size_t(i)) = uint8_t(value);
}

namespace {

// A function, not a namespace-scope value: other files' statics ask for the
// readers folder before this file's statics would have been made.
std::filesystem::path sourceRoot() { return std::filesystem::path(DURNHOLT_TEST_FIXTURES).parent_path().parent_path(); }

} // namespace

// sourceRoot() climbs two folders from the fixtures macro, so that path must lie two levels below
// the root and have no trailing slash, which would use up one step.
std::filesystem::path readersFolder() { return sourceRoot() / "tests" / "Simulation" / "Export" / "Minecraft" / "readers"; }

std::optional<std::filesystem::path> findNode() {
    const char* path = std::getenv("PATH");
    // PATH may be unset, and a stream cannot be built from a null pointer. Folders are tried in
    // order and the first hit wins; empty entries are skipped.
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((std::filesystem::path(folder) / "node").c_str(), X_OK) == 0)
            return std::filesystem::path(folder) / "node";
    return std::nullopt;
}

// Node is looked for first, then the packages; only the first thing missing is named. The text
// serves as the skip message.
std::string missingReaders() {
    if (!findNode())
        return "node is not installed: the exported files were not checked by independent readers";
    const auto modules = sourceRoot() / "third_party" / "node_modules";
    for (const char* module : {"prismarine-nbt", "prismarine-provider-anvil", "minecraft-data"})
        if (!std::filesystem::is_directory(modules / module))
            return "npm package " + std::string(module) + " is missing under " + modules.string() +
                   " (scripts/setup.sh installs it): the exported files were not checked";
    return {};
}

NodeOutcome runNode(const std::filesystem::path& node, const std::filesystem::path& script,
                    const std::vector<std::string>& scriptArguments) {
    // Each argument stays a separate string, so blanks in a path need no quoting.
    std::vector<std::string> arguments = {node.string(), script.string()};
    arguments.insert(arguments.end(), scriptArguments.begin(), scriptArguments.end());
    const auto modules = sourceRoot() / "third_party" / "node_modules";
    const ToolRun::Outcome outcome = ToolRun::run(std::move(arguments), {"NODE_PATH=" + modules.string()});
    return {outcome.status, outcome.output};
}

} // namespace MinecraftSupport
