#pragma once

#include "Simulation/Export/WorldData.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ExportWorlds {

// Land of the hand-made snapshots, per data cell.
struct Cell {
    float land = 4.0f;
    float water = 0.0f;
    float ice = 0.0f;
    bool snow = false;
    int biome = 0;
};

// A snapshot of the given size (resolution 1) whose cells come from the
// function: one soil block of thickness 1, two of sandstone, then rock.
Simulation::Export::WorldData snapshot(glm::ivec2 size, const std::function<Cell(glm::ivec2)>& cellAt);

// A theme's "config.nbt" in the folder: the plants, and every biome key the
// game maps its biomes to (less those in leaveOut), each holding what
// biomeChildren makes and the Minecraft biome plains.
void writeThemeConfig(const std::filesystem::path& folder, std::vector<Util::Serialisation::NBT::TagPtr> plants,
                      const std::function<std::vector<Util::Serialisation::NBT::TagPtr>()>& biomeChildren,
                      const std::vector<std::string>& leaveOut = {});

// A theme folder whose plants are one block each and whose biomes lack those
// named in leaveOut.
std::filesystem::path plainTheme(const std::filesystem::path& themes, const std::vector<std::string>& leaveOut = {});

} // namespace ExportWorlds
