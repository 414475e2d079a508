#include "ExportWorlds.h"

#include "Util/Serialisation/NBT/Tags.h"

#include <algorithm>

namespace ExportWorlds {

using namespace Simulation::Export;
namespace NBT = Util::Serialisation::NBT;

WorldData snapshot(glm::ivec2 size, const std::function<Cell(glm::ivec2)>& cellAt) {
    WorldData world(size, 1);
    Simulation::Data::Array2D<Simulation::Data::Layers::WaterRow0> cacheHeights(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const Cell cell = cellAt({x, y});
            const Simulation::Data::Layers::WaterRow0 row{{cell.land, cell.water, cell.land + cell.water, cell.water}};
            world.heights.at({x, y}) = row;
            cacheHeights.at({x, y}) = row;
            RasterSample& s = world.samples[size_t(y) * size_t(size.x) + size_t(x)];
            s.landHeight = cell.land;
            s.waterDepth = cell.water;
            s.iceThickness = cell.ice;
            s.snow = cell.snow;
            s.coverA = 1.0f;
            s.biomes[0] = {cell.biome, 1.0f};
            float h = cell.land;
            const std::array<std::pair<int, float>, 3> layers = {{{0, 1.0f}, {2, 2.0f}, {1, 4096.0f}}};
            for (size_t i = 0; i < s.layers.size(); ++i) {
                const auto [type, thickness] = i < layers.size() ? layers[i] : std::pair<int, float>{1, 4096.0f};
                s.layers[i] = {type, thickness, h - thickness};
                h -= thickness;
            }
        }
    world.heightCache.setHeights(std::move(cacheHeights));
    world.heightCache.setOffsets(Simulation::Data::Array2D<Simulation::Data::Layers::WaterOffsetFormat>(size, 1));
    return world;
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
