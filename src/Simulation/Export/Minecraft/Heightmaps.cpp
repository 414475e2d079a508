/*
 * Finds the surface heights of a finished chunk and converts height maps to and from NBT.
 * Measuring scans each column from the top for four maps together and leaves the two generator
 * maps empty, which makes writing omit them. Names and maps share the index given by Map.
 */
#include "Simulation/Export/Minecraft/Heightmaps.h"

#include "Simulation/Export/Minecraft/BlockKinds.h"
#include "Simulation/Export/Minecraft/Chunk.h"
#include "Simulation/Export/Minecraft/Packing.h"
#include "Simulation/Export/Minecraft/TagReading.h"

#include <glm/vec2.hpp>

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

namespace {

// The surfaces a finished chunk keeps; the world generator's two are only
// kept while a chunk is being generated.
constexpr std::array<Heightmaps::Map, 4> measured{Heightmaps::motionBlocking, Heightmaps::motionBlockingNoLeaves,
                                                  Heightmaps::oceanFloor, Heightmaps::worldSurface};

bool counts(Heightmaps::Map map, int32_t id, const BlockKinds& kinds) {
    switch (map) {
    case Heightmaps::motionBlocking: return kinds.motionBlocking(id);
    case Heightmaps::motionBlockingNoLeaves: return kinds.motionBlocking(id) && !kinds.isLeaves(id);
    case Heightmaps::oceanFloor: return kinds.blocksMotion(id);
    default: return !kinds.isAir(id);
    }
}

} // namespace

Heightmaps Heightmaps::measure(const Chunk& chunk, const BlockKinds& kinds) {
    Heightmaps heightmaps;
    for (const Map map : measured)
        heightmaps.maps[map].assign(columns, 0);
    // Sections may end below top: with 24 of them the scan starts no higher than 383. Without
    // sections this is -1 and the heights stay 0.
    const int32_t highest = std::min(chunk.top, int32_t(chunk.sections.size()) * 16 - 1);
    for (int column = 0; column < columns; ++column) {
        const glm::ivec2 place(column % 16, column / 16);
        size_t found = 0;
        // From the top down, each map takes the first block of its kind; air
        // sections are passed over whole.
        for (int32_t level = highest; level >= 0 && found < measured.size(); --level) {
            const BlockPalette& blocks = chunk.sections[size_t(level / 16)].blocks;
            if (blocks.palette.size() == 1 && kinds.isAir(blocks.palette[0])) {
                // Goes to the section's lowest level and lets the loop step below it: 47 becomes
                // 32, then 31, the top of the next section down.
                level -= level % 16;
                continue;
            }
            const int32_t id = chunk.blockAt(place, level);
            for (const Map map : measured) {
                std::vector<int32_t>& heights = heightmaps.maps[map];
                // 0 can mean not found yet because a recorded height is at least 1, from a block
                // on level 0.
                if (heights[size_t(column)] == 0 && counts(map, id, kinds)) {
                    heights[size_t(column)] = level + 1;
                    ++found;
                }
            }
        }
    }
    return heightmaps;
}

// Heights 0 to top + 1 are top + 2 values: 385 for a top of 383, which need 9 bits. Without the
// qualifier the name would find this method, which would call itself.
int Heightmaps::bitsFor(int32_t top) { return Minecraft::bitsFor(size_t(top) + 2); }

std::unique_ptr<NBT::TagCompound> Heightmaps::toTag(int entryBits) const {
    auto tag = std::make_unique<NBT::TagCompound>("Heightmaps");
    for (size_t i = 0; i < names.size(); ++i)
        if (!maps[i].empty())
            tag->children.push_back(std::make_unique<NBT::TagLongArray>(names[i], packLongs(maps[i], entryBits)));
    return tag;
}

// Expects entries of 9 bits, the default width of toTag. Unknown names are skipped, and a map the
// tag lacks stays empty.
Heightmaps Heightmaps::fromTag(const NBT::Tag& tag) {
    Heightmaps heightmaps;
    for (const auto& child : compoundOr(tag, "Wrong tag type for height maps").children)
        for (size_t i = 0; i < names.size(); ++i)
            if (child->name == names[i])
                heightmaps.maps[i] = unpackLongs(NBT::cast<NBT::TagLongArray>(*child).value, bits);
    return heightmaps;
}

} // namespace Simulation::Export::Minecraft
