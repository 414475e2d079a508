#pragma once

#include "Simulation/Export/Minecraft/Region.h"
#include "Util/Serialisation/Buffer.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace MinecraftSupport {

// The bytes of a named tag, exactly as the region writer stores a tree.
std::vector<uint8_t> bytesOf(const Util::Serialisation::NBT::Tag& tag);
// The single tag held in the bytes; fails the test otherwise.
Util::Serialisation::NBT::TagPtr parseOne(const std::vector<uint8_t>& bytes);

const Util::Serialisation::NBT::Tag& child(const Util::Serialisation::NBT::TagComposite& parent,
                                           const std::string& name);
Util::Serialisation::NBT::Tag& child(Util::Serialisation::NBT::TagComposite& parent, const std::string& name);
std::vector<std::string> childNames(const Util::Serialisation::NBT::TagComposite& parent);

// A zlib stream of the bytes, as a region record.
Simulation::Export::Minecraft::CompressedChunk compressed(const std::vector<uint8_t>& bytes);
// A record of the given size whose bytes mean nothing: for the file layout.
Simulation::Export::Minecraft::CompressedChunk filler(uint32_t size);
// 1024 records of one compressed chunk tree each (an all-air chunk at its
// place, stored as the export never stores one).
std::vector<Simulation::Export::Minecraft::CompressedChunk> airRecords();

std::vector<uint8_t> bytesOf(const Util::Serialisation::Buffer& buffer);
Util::Serialisation::Buffer bufferOf(const std::vector<uint8_t>& bytes);

uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t offset, int count);
void putBigEndian(std::vector<uint8_t>& bytes, size_t offset, int count, uint32_t value);

// The node program on PATH, when there is one.
std::optional<std::filesystem::path> findNode();
// tests/Simulation/Export/Minecraft/readers, where the independent readers' scripts are.
std::filesystem::path readersFolder();

// Why the independent readers cannot run (node or an npm package missing), or
// nothing when they can.
std::string missingReaders();

struct NodeOutcome {
    int status = -1;
    std::string output;
};
// Runs node on a script with the arguments, no shell, the npm packages of
// third_party/ on NODE_PATH; node dies with this process, so a test killed on
// a timeout leaves nothing behind.
NodeOutcome runNode(const std::filesystem::path& node, const std::filesystem::path& script,
                    const std::vector<std::string>& scriptArguments);

} // namespace MinecraftSupport
