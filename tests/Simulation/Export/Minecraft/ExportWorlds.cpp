/*
 * Builds the inputs that the export tests feed to the exporter: a snapshot filled cell by cell
 * from a function, and a theme folder holding a config.nbt. The two halves are independent, one
 * working in memory and the other on disk; a test joins them by exporting a snapshot with options
 * that name the theme. The theme half comes in layers: plainTheme makes one plant and leaves the
 * biome keys and the saving to writeThemeConfig, which takes over the plant tags it is given.
 */
#include "ExportWorlds.h"

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Export/Snapshot.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <algorithm>
#include <bit>

namespace ExportWorlds {

using namespace Simulation::Export;
namespace Layout = Simulation::Data::Layers::Layout;
namespace NBT = Util::Serialisation::NBT;

namespace {

// A full-depth layer of igneous rock, then no layer.
const std::uint32_t bedrockWord =
    std::uint32_t(Simulation::Data::Layers::RockProperties::encodeLayer({1, Layout::Rock::fullDepth, false})) << 16 |
    Layout::Rock::noLayer;

} // namespace

WorldData snapshot(glm::ivec2 size, const std::function<Cell(glm::ivec2)>& cellAt) {
    SnapshotSupport::SnapshotArrays arrays(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const Cell cell = cellAt({x, y});
            // As the water passes write the heights: the water mesh's surface
            // sits just under the land where the cell is dry.
            auto& water = arrays.water.at({x, y}).values;
            water[Layout::Water::landHeight.element] = cell.land;
            water[Layout::Water::waterDepth.element] = cell.water;
            water[Layout::Water::surfaceHeight.element] = cell.land + cell.water;
            // Land 4 under water 0.5 displays at 4.5, while dry land 4 displays at 3, a whole unit
            // below the ground.
            water[Layout::Water::displayHeight.element] = cell.water > 0.0f ? cell.land + cell.water : cell.land - 1.0f;
            // The soil, then the sediment of sandstone on igneous rock, which
            // goes on to the bottom.
            auto& rock = arrays.rockProperties.at({x, y}).values;
            rock[Layout::Rock::dirtDepth.element] = 1.0f;
            rock[Layout::Rock::rockType.element] = 2.0f;
            rock[Layout::Rock::rockDepth.element] = 2.0f;
            // The element is a float, but the word is two packed 16-bit layers, so its bits are
            // copied as they are; converting it as a number would round it and spoil the layers.
            rock[Layout::Rock::packedLayers.element] = std::bit_cast<float>(bedrockWord);
            auto& biome = arrays.biome.at({x, y}).values;
            // The id is stored as a fraction of 255: id 51 becomes 0.2.
            biome[Layout::Biome::biome1Id.element] = float(cell.biome) / 255.0f;
            biome[Layout::Biome::grassCoverage.element] = 1.0f;
            auto& ice = arrays.ice.at({x, y}).values;
            ice[Layout::Ice::thickness.element] = cell.ice;
            ice[Layout::Ice::displayThickness.element] = cell.ice;
            ice[Layout::Ice::snowCover.element] = cell.snow ? 1.0f : 0.0f;
        }
    return arrays.take();
}

void writeThemeConfig(const std::filesystem::path& folder, std::vector<NBT::TagPtr> plants,
                      const std::function<std::vector<NBT::TagPtr>()>& biomeChildren,
                      const std::vector<std::string>& leaveOut) {
    std::filesystem::create_directories(folder);
    std::vector<NBT::TagPtr> biomes;
    for (const char* key : {"forest", "taiga", "jungle", "oasis", "grasslands", "savanna", "mangrove_swamp",
                            "hot_desert", "swamp", "marsh", "nothing"}) {
        // A name in leaveOut that matches none of these keys has no effect.
        if (std::find(leaveOut.begin(), leaveOut.end(), key) != leaveOut.end())
            continue;
        // Called afresh for each biome, because the tags are held by unique pointers and move into
        // one compound; a single list could not serve several biomes.
        std::vector<NBT::TagPtr> biome = biomeChildren();
        biome.push_back(std::make_unique<NBT::TagString>("minecraft_id", "minecraft:plains"));
        biomes.push_back(std::make_unique<NBT::TagCompound>(key, std::move(biome)));
    }
    std::vector<NBT::TagPtr> root;
    root.push_back(std::make_unique<NBT::TagCompound>("plants", std::move(plants)));
    root.push_back(std::make_unique<NBT::TagCompound>("biomes", std::move(biomes)));
    NBT::TagCompound("", std::move(root)).saveFile(folder / "config.nbt");
}

std::filesystem::path plainTheme(const std::filesystem::path& themes, const std::vector<std::string>& leaveOut) {
    std::vector<NBT::TagPtr> plant;
    plant.push_back(std::make_unique<NBT::TagString>("single_block", "minecraft:oak_log"));
    std::vector<NBT::TagPtr> plants;
    plants.push_back(std::make_unique<NBT::TagCompound>("stump", std::move(plant)));
    writeThemeConfig(themes / "plain", std::move(plants), [] { return std::vector<NBT::TagPtr>{}; }, leaveOut);
    // The result is the themes folder itself, not its "plain" subfolder, so a caller can take
    // parent_path() to get back to the folder around it.
    return themes;
}

} // namespace ExportWorlds
