/*
 * Sorts block runs by chunk and later replays them into the region, one chunk's list after
 * another.
 */
#include "Simulation/Export/Minecraft/StripWrites.h"

#include "Simulation/Export/Minecraft/Region.h"

namespace Simulation::Export::Minecraft {

// Ties the number of lists to the region's chunks; z 37 goes to list 37 / 16 = 2.
static_assert(StripWrites::chunksAlong == size_t(Region::chunksPerSide));

void StripWrites::add(glm::ivec2 column, int32_t fromLevel, int32_t toLevel, int32_t id) {
    if (column.x >= 0 && column.y >= 0 && column.x < Region::columnsPerSide && column.y < Region::columnsPerSide)
        // The strip is one chunk wide: its chunks follow one another along z.
        byChunk[size_t(column.y / 16)].push_back({column, fromLevel, toLevel, id});
}

void StripWrites::flush(Region& region) {
    for (std::vector<Run>& runs : byChunk) {
        for (const Run& run : runs)
            region.setBlocks(run.column, run.fromLevel, run.toLevel, run.id);
        // Clearing keeps the lists' capacity for the next strip.
        runs.clear();
    }
}

} // namespace Simulation::Export::Minecraft
