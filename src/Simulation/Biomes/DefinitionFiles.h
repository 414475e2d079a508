#pragma once

#include "Simulation/Biomes/BiomeDefinition.h"
#include "Simulation/Biomes/PlantDefinition.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Simulation::Biomes {

// The plant and biome definition files: one root compound `root` holding one
// list, `plants` or `biomes`, of records. Every failure of a read is a
// FileNotLoadable naming the file; the caller's definitions stay as they were.

// Plants in file order, numbered from 1 (0 is the manager's "nothing").
std::vector<PlantDefinition> readPlantConfig(const std::filesystem::path& path);
// Biomes in file order, each id replaced by its position from 0.
std::vector<BiomeDefinition> readBiomeConfig(const std::filesystem::path& path);

// Written through a temporary file renamed into place: a failed write leaves
// the old file and throws FileNotLoadable.
void writePlantConfig(const std::vector<PlantDefinition>& plants, const std::filesystem::path& path);
void writeBiomeConfig(const std::vector<BiomeDefinition>& biomes, const std::filesystem::path& path);
// The bytes writeBiomeConfig writes for these biomes.
std::string biomeConfigBytes(const std::vector<BiomeDefinition>& biomes);

// The string tag `name` with the text, as every record writes its name.
std::unique_ptr<Util::Serialisation::NBT::TagString> makeNameTag(const std::string& text);

} // namespace Simulation::Biomes
