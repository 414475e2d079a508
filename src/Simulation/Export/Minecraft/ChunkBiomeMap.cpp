/*
 * Keeps one biome definition per chunk of a region; the first one stored stays, and get fails for
 * a chunk without one.
 */
#include "Simulation/Export/Minecraft/ChunkBiomeMap.h"

#include "Simulation/Export/ExportFailed.h"

#include <algorithm>

namespace Simulation::Export::Minecraft {

void ChunkBiomeMap::set(glm::ivec2 block, const BiomeDefinition& definition) {
    const BiomeDefinition*& held = definitions[size_t(chunkIndex(block.x, block.y))];
    if (!held)
        held = &definition;
}

const BiomeDefinition& ChunkBiomeMap::get(glm::ivec2 block) const {
    const BiomeDefinition* found = find(block);
    if (!found)
        throw ExportFailed("biome missing");
    return *found;
}

// Block (40, 70) gives 4 × 32 + 2 = 130. The clamp keeps the index inside the array.
int ChunkBiomeMap::chunkIndex(int x, int z) { return std::clamp((z / 16) * 32 + x / 16, 0, 1023); }

} // namespace Simulation::Export::Minecraft
