#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Export::Minecraft {

class BlockKinds;
class Chunk;

// The six height maps of a chunk, each absent while empty. A fully generated
// chunk carries its surfaces: the game trusts them for rain, spawning and
// the sky's light until a block changes, and map makers read them instead of
// every block. An export measures the four a finished chunk keeps.
class Heightmaps {
public:
    static constexpr std::array<const char*, 6> names = {"MOTION_BLOCKING", "MOTION_BLOCKING_NO_LEAVES",
                                                         "OCEAN_FLOOR",     "OCEAN_FLOOR_WG",
                                                         "WORLD_SURFACE",   "WORLD_SURFACE_WG"};
    enum Map { motionBlocking, motionBlockingNoLeaves, oceanFloor, oceanFloorWorldGen, worldSurface,
               worldSurfaceWorldGen };
    // Files of worlds 384 blocks high, which is all the reader takes.
    static constexpr int bits = 9;
    static constexpr int columns = 256;

    // Each column's height is one above its highest block of the map's kind,
    // counted from the chunk's lowest level; 0 where it has none.
    static Heightmaps measure(const Chunk& chunk, const BlockKinds& kinds);
    // A height runs from 0 to the chunk's height, so the entries are as wide
    // as that needs: 9 bits up to 511 blocks, more in taller worlds.
    static int bitsFor(int32_t top);

    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag(int entryBits = bits) const;
    // FileNotImportable "Wrong tag type for height maps" when not a compound.
    static Heightmaps fromTag(const Util::Serialisation::NBT::Tag& tag);

    std::array<std::vector<int32_t>, names.size()> maps;
};

} // namespace Simulation::Export::Minecraft
