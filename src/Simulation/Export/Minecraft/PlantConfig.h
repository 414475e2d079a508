#pragma once

#include "Simulation/Export/Minecraft/TreeTemplate.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Simulation::Export::Minecraft {

struct PlantSource {
    std::string name;
    int id = 0;
    std::optional<std::filesystem::path> schematic;
    std::optional<std::filesystem::path> folder;
    std::optional<std::string> singleBlock;
};

// A plant and the sum of its chance and the chances listed before it.
struct PlantChoice {
    int plantId;
    float probability;
};

struct BiomeDefinition {
    std::vector<PlantChoice> trees;
    std::vector<PlantChoice> shrubs;
    std::string name;
    std::string minecraftName;
};

// A theme's plants and, per biome of the game, the Minecraft biome and the
// trees and shrubs that grow there.
class PlantConfig {
public:
    explicit PlantConfig(std::filesystem::path schematicsFolder = {});

    // The root compound of "config.nbt". Every failure is FileNotLoadable
    // "Parsing minecraft export config failed - {reason}".
    void read(const Util::Serialisation::NBT::TagCompound& root);
    // One template per plant, in plant-name order, its blocks registered.
    void buildTemplates(BlockRegistry& registry);
    // ExportFailed "biome definition {name} missing".
    const BiomeDefinition& biomeDefinition(const std::string& name) const;
    // ExportFailed "tree generator {id} missing".
    void placePlant(Region& region, int plantId, glm::ivec3 origin, std::mt19937& random) const;
    // How far the plant's blocks reach from its origin's column (its
    // template's reach); ExportFailed "tree generator {id} missing".
    int plantReach(int plantId) const;

    int nextPlantId = 0;
    std::filesystem::path schematicsFolder;
    std::map<std::string, BiomeDefinition> biomes;
    std::map<int, std::unique_ptr<TreeTemplate>> templates;
    std::map<std::string, PlantSource> plants;

private:
    void readUnguarded(const Util::Serialisation::NBT::TagCompound& root);
    void readPlant(const Util::Serialisation::NBT::TagCompound& plant);
    void readBiome(const Util::Serialisation::NBT::TagCompound& biome);
    std::vector<PlantChoice> readChoices(const Util::Serialisation::NBT::TagCompound& choices) const;
    std::unique_ptr<TreeTemplate> buildTemplate(const PlantSource& plant, BlockRegistry& registry) const;
    const TreeTemplate& templateOf(int plantId) const;
};

} // namespace Simulation::Export::Minecraft
