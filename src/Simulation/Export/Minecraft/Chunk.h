#pragma once

#include "Simulation/Export/Minecraft/Heightmaps.h"
#include "Simulation/Export/Minecraft/RegionArena.h"
#include "Simulation/Export/Minecraft/Section.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Simulation::Export::Minecraft {

// One 16 × 16 column of the exported world over its whole height, as the game
// that loads it expects a fully generated chunk. Levels count from the lowest
// block (level 0 is world Y −64); top is the highest level.
class Chunk {
public:
    // A world is at most 4064 blocks high: 254 sections, and two more that
    // only carry light.
    static constexpr size_t maxSections = 256;

    // The sections and what they hold come from the arena when one is given.
    Chunk(const BlockRegistry& registry, int32_t xPos, int32_t yPos, int32_t zPos, int32_t top,
          RegionArena* arena = nullptr);
    Chunk(Chunk&&) noexcept = default;
    Chunk& operator=(Chunk&&) noexcept = default;

    // FileNotImportable "Wrong tag type for chunk", more than maxSections
    // sections, and the failures of the sections.
    static Chunk fromTag(const Util::Serialisation::NBT::Tag& tag, BlockRegistry& registry);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag() const;

    // Levels fromLevel to toLevel of the column (x, z in 0 to 15) take the id;
    // levels outside the chunk are skipped.
    void setBlocks(glm::ivec2 column, int32_t fromLevel, int32_t toLevel, int32_t id);
    // The lowest block of every run of targetId in the column becomes
    // replacementId, unless the block under the run is one of notOn.
    void replaceLowest(glm::ivec2 column, int32_t targetId, int32_t replacementId,
                       std::span<const int32_t> notOn = {});
    void setBiome(const std::string& name);

    // The registry id at a level of a column, air where no section holds the
    // level (a file need not store a section of air); for inspection.
    int32_t blockAt(glm::ivec2 column, int32_t level) const;
    // The section that holds the level, by its Y: files list their sections
    // in any order, and leave out those of air.
    const Section* sectionOf(int32_t level) const;
    // Nothing but air: such a chunk is left out of its region file, and the
    // game's empty world generator makes it again as it was.
    bool isEmpty() const;
    // Bytes held by the sections' index arrays.
    size_t indexBytes() const;

    const BlockRegistry* registry;
    int32_t xPos;
    int32_t yPos;
    int32_t zPos;
    int32_t dataVersion = 3578;
    std::string status = "minecraft:full";
    int64_t lastUpdate = 1710915388;
    int64_t inhabitedTime = 0;
    std::vector<Section, ArenaAllocator<Section>> sections;
    bool lightOn = true;
    Heightmaps heightmaps;
    int32_t sectionCount;
    int32_t top;

private:
    void readSections(const Util::Serialisation::NBT::TagList& list, BlockRegistry& registry);
    static int blockIndex(glm::ivec2 column, int32_t level);
};

} // namespace Simulation::Export::Minecraft
