#pragma once

#include "Simulation/Export/Rasteriser.h"
#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/PlantConfig.h"

#include <glm/vec2.hpp>
#include <filesystem>

namespace Simulation::Export::Minecraft {

// What every region build of one export shares, read-only once the workers
// run.
struct BuildParameters {
    const Rasteriser* rasteriser = nullptr;
    // Blocks per world data cell.
    float scale = 1.0f;
    // The output size in blocks.
    glm::ivec2 extent{0};
    const std::filesystem::path* regionFolder = nullptr;
    int resolution = 1;
    // The highest block level of every chunk: 16k + 15, 383 to 2031.
    int top = 2031;
    int seaLevel = 32;
    BlockRegistry registry;
    PlantConfig plants;
};

} // namespace Simulation::Export::Minecraft
