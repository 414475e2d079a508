#include "ExportWorlds.h"

#include "Simulation/Export/Snapshot.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <algorithm>

namespace ExportWorlds {

using namespace Simulation::Export;
namespace NBT = Util::Serialisation::NBT;

WorldData snapshot(glm::ivec2 size, const std::function<Cell(glm::ivec2)>& cellAt) {
    SnapshotSupport::SnapshotArrays arrays(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const Cell cell = cellAt({x, y});
            auto& water = arrays.water.at({x, y}).values;
            water[0] = cell.land;
            water[1] = cell.water;
            water[2] = cell.land + cell.water;
            water[3] = cell.water;
            // The soil, then the sediment of sandstone; rock fills the rest.
            auto& rock = arrays.rockProperties.at({x, y}).values;
            rock[1] = 1.0f;
            rock[2] = 2.0f;
            rock[3] = 2.0f;
            auto& biome = arrays.biome.at({x, y}).values;
            biome[0] = float(cell.biome) / 255.0f;
            biome[8] = 1.0f;
            biome[10] = cell.snow ? 1.0f : 0.0f;
            arrays.ice.at({x, y}).values[4] = cell.ice;
        }
    return arrays.take();
}

std::filesystem::path plainTheme(const std::filesystem::path& themes, const std::vector<std::string>& leaveOut) {
    const auto folder = themes / "plain";
    std::filesystem::create_directories(folder);
    std::vector<NBT::TagPtr> plant;
    plant.push_back(std::make_unique<NBT::TagString>("single_block", "minecraft:oak_log"));
    std::vector<NBT::TagPtr> plants;
    plants.push_back(std::make_unique<NBT::TagCompound>("stump", std::move(plant)));
    std::vector<NBT::TagPtr> biomes;
    for (const char* key : {"forest", "taiga", "jungle", "oasis", "grasslands", "savanna", "mangrove_swamp",
                            "hot_desert", "swamp", "marsh", "nothing"}) {
        if (std::find(leaveOut.begin(), leaveOut.end(), key) != leaveOut.end())
            continue;
        std::vector<NBT::TagPtr> biome;
        biome.push_back(std::make_unique<NBT::TagString>("minecraft_id", "minecraft:plains"));
        biomes.push_back(std::make_unique<NBT::TagCompound>(key, std::move(biome)));
    }
    std::vector<NBT::TagPtr> root;
    root.push_back(std::make_unique<NBT::TagCompound>("plants", std::move(plants)));
    root.push_back(std::make_unique<NBT::TagCompound>("biomes", std::move(biomes)));
    NBT::TagCompound("", std::move(root)).saveFile(folder / "config.nbt");
    return themes;
}

} // namespace ExportWorlds
