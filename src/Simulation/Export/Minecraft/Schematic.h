#pragma once

#include "Simulation/Export/Minecraft/BlockRegistry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Simulation::Export::Minecraft {

// One block of a plant's shape, offset from the plant's origin (y upwards in
// levels).
struct PlacedBlock {
    int32_t id;
    int32_t x;
    int32_t y;
    int32_t z;
    bool operator==(const PlacedBlock& other) const = default;
};

// The blocks of a version 2 schematic file (gzip-compressed NBT), air left
// out, every state it uses registered. FileNotImportable for a file of the
// wrong shape; FileNotLoadable and DecompressionException from the layers
// below. States registered before a failure stay registered.
std::vector<PlacedBlock> readSchematic(BlockRegistry& registry, const std::filesystem::path& path);

// The palette indices of a schematic's block data: 7 bits a byte, low bits
// first, at most five bytes a value; a value cut off by the end is kept.
std::vector<int32_t> readVarints(const std::vector<uint8_t>& bytes);

// A palette key "name[property=value,...]" as a block state.
BlockState parseStateKey(const std::string& key);

} // namespace Simulation::Export::Minecraft
