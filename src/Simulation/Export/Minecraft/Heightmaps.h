#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Export::Minecraft {

// The six height maps of a chunk, each absent while empty. The game computes
// them itself on load, so exported chunks carry none; only files read back do.
class Heightmaps {
public:
    static constexpr std::array<const char*, 6> names = {"MOTION_BLOCKING", "MOTION_BLOCKING_NO_LEAVES",
                                                         "OCEAN_FLOOR",     "OCEAN_FLOOR_WG",
                                                         "WORLD_SURFACE",   "WORLD_SURFACE_WG"};
    static constexpr int bits = 9;

    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag() const;
    // FileNotImportable "Wrong tag type for height maps" when not a compound.
    static Heightmaps fromTag(const Util::Serialisation::NBT::Tag& tag);

    std::array<std::vector<int32_t>, names.size()> maps;
};

} // namespace Simulation::Export::Minecraft
