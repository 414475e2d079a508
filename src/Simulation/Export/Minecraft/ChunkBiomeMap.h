#pragma once

#include "Simulation/Export/Minecraft/PlantConfig.h"

#include <glm/vec2.hpp>
#include <array>

namespace Simulation::Export::Minecraft {

// The biome each chunk of a region takes: the one chosen for its corner
// column. The definitions belong to the theme and outlive the map.
class ChunkBiomeMap {
public:
    // Keeps the first definition stored for a chunk.
    void set(glm::ivec2 block, const BiomeDefinition& definition);
    // ExportFailed "biome missing" when the chunk has none.
    const BiomeDefinition& get(glm::ivec2 block) const;
    // The chunk's definition, or none.
    const BiomeDefinition* find(glm::ivec2 block) const { return definitions[size_t(chunkIndex(block.x, block.y))]; }
    // (z / 16) × 32 + x / 16, held to 0 to 1023.
    static int chunkIndex(int x, int z);

private:
    // Set for every column of the world, so a plain array by chunk index.
    std::array<const BiomeDefinition*, 1024> definitions{};
};

} // namespace Simulation::Export::Minecraft
