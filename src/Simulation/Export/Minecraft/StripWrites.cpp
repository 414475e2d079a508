#include "Simulation/Export/Minecraft/StripWrites.h"

#include "Simulation/Export/Minecraft/Region.h"

#include <array>
#include <numeric>

namespace Simulation::Export::Minecraft {

void StripWrites::add(glm::ivec2 column, int32_t fromLevel, int32_t toLevel, int32_t id) {
    if (column.x >= 0 && column.y >= 0 && column.x < Region::columnsPerSide && column.y < Region::columnsPerSide)
        runs.push_back({column, fromLevel, toLevel, id});
}

void StripWrites::flush(Region& region) {
    // A stable counting sort by the chunk's place along z.
    std::array<size_t, Region::chunksPerSide + 1> starts{};
    for (const Run& run : runs)
        ++starts[size_t(run.column.y / 16) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    byChunk.resize(runs.size());
    for (const Run& run : runs)
        byChunk[starts[size_t(run.column.y / 16)]++] = run;
    for (const Run& run : byChunk)
        region.setBlocks(run.column, run.fromLevel, run.toLevel, run.id);
    runs.clear();
}

} // namespace Simulation::Export::Minecraft
