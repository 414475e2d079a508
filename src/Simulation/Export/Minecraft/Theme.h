#pragma once

#include "Simulation/Export/Minecraft/PlantConfig.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Simulation::Export::Minecraft {

// An export theme folder: "config.nbt" (plants and biomes), "schematics" and
// "datapacks".
class Theme {
public:
    // Reads "config.nbt" and lists the data pack files; errors propagate.
    explicit Theme(const std::filesystem::path& folder);

    // Every data pack file of the theme into the world's "datapacks", at its
    // path relative to the theme's "datapacks"; existing files are replaced.
    void copyDatapacks(const std::filesystem::path& worldFolder) const;

    std::string name;
    std::filesystem::path folder;
    PlantConfig plants;
    std::vector<std::filesystem::path> datapackFiles;
};

} // namespace Simulation::Export::Minecraft
