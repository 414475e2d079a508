#pragma once

#include "Simulation/Export/Minecraft/RegionArena.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Simulation::Export::Minecraft {

// The biomes of one section. Exported sections carry one name; only files read
// back have several, with one palette position per 4³ cell.
class BiomePalette {
public:
    // The list of names comes from the arena when one is given.
    explicit BiomePalette(RegionArena* arena = nullptr);

    // Every cell takes the name.
    void set(const std::string& name);

    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag() const;
    // FileNotImportable "Wrong tag type for biomes", or a cell pointing past
    // the palette.
    static BiomePalette fromTag(const Util::Serialisation::NBT::Tag& tag);

    std::vector<std::string, ArenaAllocator<std::string>> names;
    std::vector<int32_t> indices;
};

} // namespace Simulation::Export::Minecraft
