#include "Simulation/Export/Minecraft/StripWrites.h"

#include "Simulation/Export/Minecraft/ChunkOrder.h"
#include "Simulation/Export/Minecraft/Region.h"

namespace Simulation::Export::Minecraft {

void StripWrites::add(glm::ivec2 column, int32_t fromLevel, int32_t toLevel, int32_t id) {
    if (column.x >= 0 && column.y >= 0 && column.x < Region::columnsPerSide && column.y < Region::columnsPerSide)
        runs.push_back({column, fromLevel, toLevel, id});
}

void StripWrites::flush(Region& region) {
    // The strip is one chunk wide: its chunks follow one another along z.
    sortByChunk(runs, byChunk, Region::chunksPerSide, [](const Run& run) { return size_t(run.column.y / 16); });
    for (const Run& run : byChunk)
        region.setBlocks(run.column, run.fromLevel, run.toLevel, run.id);
    runs.clear();
}

} // namespace Simulation::Export::Minecraft
