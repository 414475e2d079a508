#pragma once

#include "Simulation/Export/Minecraft/PlantConfig.h"

#include <glm/vec2.hpp>
#include <unordered_map>

namespace Simulation::Export::Minecraft {

// The biome each chunk of a region takes: the one chosen for its corner
// column. The definitions belong to the theme and outlive the map.
class ChunkBiomeMap {
public:
    // Keeps the first definition stored for a chunk.
    void set(glm::ivec2 block, const BiomeDefinition& definition);
    // ExportFailed "biome missing" when the chunk has none.
    const BiomeDefinition& get(glm::ivec2 block) const;
    // (z / 16) × 32 + x / 16, held to 0 to 1023.
    static int chunkIndex(int x, int z);

private:
    std::unordered_map<int, const BiomeDefinition*> definitions;
};

} // namespace Simulation::Export::Minecraft
