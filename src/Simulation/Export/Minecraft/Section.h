#pragma once

#include "Simulation/Export/Minecraft/BiomePalette.h"
#include "Simulation/Export/Minecraft/BlockPalette.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Export::Minecraft {

// Sixteen levels of a chunk: blocks, biomes and, for files read back, their
// block light. Sky light is written as full daylight everywhere.
class Section {
public:
    static constexpr size_t skyLightBytes = 2048;

    Section(int8_t y, const BlockRegistry& registry, RegionArena* arena = nullptr);

    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag() const;
    // Air throughout and no light of its own: the game takes a section it
    // does not find for such a one, so it is not written.
    bool isEmpty() const { return blockLight.empty() && blocks.onlyAir(blocks.usedPositions()); }
    // FileNotImportable "Wrong tag type for section" and those of the palettes.
    static Section fromTag(const Util::Serialisation::NBT::Tag& tag, BlockRegistry& registry);

    int8_t y;
    BlockPalette blocks;
    BiomePalette biomes;
    std::vector<uint8_t> blockLight;
};

} // namespace Simulation::Export::Minecraft
