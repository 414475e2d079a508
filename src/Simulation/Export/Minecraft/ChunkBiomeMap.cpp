#include "Simulation/Export/Minecraft/ChunkBiomeMap.h"

#include "Simulation/Export/ExportFailed.h"

#include <algorithm>

namespace Simulation::Export::Minecraft {

void ChunkBiomeMap::set(glm::ivec2 block, const BiomeDefinition& definition) {
    definitions.try_emplace(chunkIndex(block.x, block.y), &definition);
}

const BiomeDefinition& ChunkBiomeMap::get(glm::ivec2 block) const {
    const auto found = definitions.find(chunkIndex(block.x, block.y));
    if (found == definitions.end())
        throw ExportFailed("biome missing");
    return *found->second;
}

int ChunkBiomeMap::chunkIndex(int x, int z) { return std::clamp((z / 16) * 32 + x / 16, 0, 1023); }

} // namespace Simulation::Export::Minecraft
