#pragma once

#include "Simulation/Biomes/DefinitionFiles.h"
#include "Simulation/Biomes/Manager.h"
#include "Support/TempFolder.h"

#include "Platform/Kit/Assets.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A private copy of what the biomes manager reads: definition files the test
// writes (by default the game's own biomes and some plants of its own), the
// game's images linked in, and small atlases in place of the 4096-pixel
// ones, so a manager loads in a moment. The user folder starts empty.
namespace BiomesTestSupport {

using namespace Simulation::Biomes;

inline std::filesystem::path gameAssets() { return Kit::Assets::getPath("config").parent_path(); }

inline PlantDefinition plant(const std::string& name, float maxWaterDepth = 0.05f, float floats = 0.0f) {
    PlantDefinition p;
    p.name = name;
    p.model = name;
    p.height = 8.0f;
    p.width = 4.0f;
    p.trunkColour = {0.4f, 0.3f, 0.2f};
    p.maxWaterDepth = maxWaterDepth;
    p.floatsOnWater = floats;
    return p;
}

inline BiomePlantInstance weighted(const std::string& name, float probability) { return {name, probability}; }

class TestAssets {
public:
    TestAssets() {
        std::filesystem::create_directories(folder / "config");
        std::filesystem::create_directories(folder / "images");
        for (const char* linked : {"biomes", "gui"})
            std::filesystem::create_directory_symlink(gameAssets() / "images" / linked, folder / "images" / linked);
        std::filesystem::create_symlink(gameAssets() / "images" / "plant_positions.png",
                                        folder / "images" / "plant_positions.png");
        Kit::Surface8u atlas(8, 8, true);
        for (const char* kind : {"plants_colours_", "plants_normals_"})
            for (int i = 0; i < 3; ++i)
                Kit::writeImage(folder / "images" / (kind + std::to_string(i) + ".png"), atlas);
        biomes = readBiomeConfig(gameAssets() / "config" / "biomes.nbt");
        plants = {plant("A"), plant("B"), plant("F", 0.0f, 1.0f), plant("S")};
    }

    // Writes the definitions and loads a manager from them.
    std::shared_ptr<Manager> load() {
        writeDefinitions();
        return std::make_shared<Manager>(sources());
    }

    void writeDefinitions() {
        writePlantConfig(plants, folder / "config" / "plants_processed.nbt");
        writeBiomeConfig(biomes, folder / "config" / "biomes.nbt");
    }

    Manager::Sources sources() const { return {folder / "config", folder / "images", folder / "user"}; }

    TempFolder folder;
    std::vector<BiomeDefinition> biomes;
    std::vector<PlantDefinition> plants;
};

// Puts a manager in the one's place for a test and the one back after.
class InstanceScope {
public:
    explicit InstanceScope(std::shared_ptr<Manager> manager)
        : previous(Manager::replaceInstance(std::move(manager))) {}
    ~InstanceScope() { Manager::replaceInstance(previous); }
    InstanceScope(const InstanceScope&) = delete;
    InstanceScope& operator=(const InstanceScope&) = delete;

private:
    std::shared_ptr<Manager> previous;
};

} // namespace BiomesTestSupport
