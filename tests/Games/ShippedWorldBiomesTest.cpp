// The worlds the game ships (the sandbox's samples and the campaign's
// scenarios) start with the biomes their land gives, not the generators'
// barren fill, so a settlement harvests and the land shows its cover from
// the first frame.
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Util/Config.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace BiomeIds = Simulation::Data::Layers::BiomeIds;
namespace Serialisation = Simulation::Worlds::Serialisation;
using Simulation::Objects::Components::Currency;
using Simulation::Objects::Systems::GeneratesCurrency;

std::vector<std::filesystem::path> shippedWorlds() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"samples", "scenarios"})
        for (const auto& entry : std::filesystem::directory_iterator(Util::Config::assetsPath() / folder))
            if (entry.path().extension() == ".dhs")
                files.push_back(entry.path());
    return files;
}

// Each biome's share of the cells, largest first, as " name 12.3%".
std::string shares(const Simulation::Data::Array2D<float>& ids) {
    std::map<int, int> counts;
    for (int y = 0; y < ids.size.y; ++y)
        for (int x = 0; x < ids.size.x; ++x)
            ++counts[BiomeIds::fromStored(ids.at({x, y}))];
    std::vector<std::pair<int, int>> sorted(counts.begin(), counts.end());
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a.second > b.second; });
    std::string text;
    for (const auto& [id, count] : sorted)
        text += fmt::format(" {} {:.1f}%", BiomeIds::nameOf(id), 100.0 * count / (ids.size.x * ids.size.y));
    return text;
}

float share(const Simulation::Data::Array2D<float>& ids, int biome) {
    int count = 0;
    for (int y = 0; y < ids.size.y; ++y)
        for (int x = 0; x < ids.size.x; ++x)
            count += BiomeIds::fromStored(ids.at({x, y})) == biome ? 1 : 0;
    return float(count) / float(ids.size.x * ids.size.y);
}

// The mountain sample's ridges are too steep for soil and its valleys are
// wooded: quarries and mines have rock to dig and lumberjacks trees to fell.
TEST(ShippedWorlds, TheMountainsAreRockAboveWoodedValleys) {
    const auto file = Serialisation::load(Util::Config::assetsPath() / "samples" / "Appalachia.dhs");
    const auto& ids = file.world.biomes[0].id;
    EXPECT_GT(share(ids, BiomeIds::bareRock), 0.2f) << shares(ids);
    EXPECT_GT(share(ids, BiomeIds::temperateForest), 0.1f) << shares(ids);
}

// The gentle worlds' rain strays from scant to plenty from place to place
// and their land has bare knolls: no one biome covers them, grassland grows
// where the rain is scant, and some of their bare rock is dry enough for a
// quarry (which cuts nothing from a quarter of the heaviest rain up).
TEST(ShippedWorlds, TheGentleWorldsGrowWhatTheirRainAndRockGive) {
    for (const char* path : {"samples/test_world.dhs", "samples/river_valley.dhs", "scenarios/scenario_first.dhs",
                             "scenarios/settlements.dhs"}) {
        const auto file = Serialisation::load(Util::Config::assetsPath() / path);
        const auto& ids = file.world.biomes[0].id;
        const auto& rain = file.world.rainfallArrays[0];
        ASSERT_EQ(rain.size, ids.size) << path;
        int dryRock = 0;
        for (int y = 0; y < ids.size.y; ++y)
            for (int x = 0; x < ids.size.x; ++x)
                dryRock += BiomeIds::fromStored(ids.at({x, y})) == BiomeIds::bareRock && rain.at({x, y}) < 0.2f ? 1 : 0;
        EXPECT_LT(share(ids, BiomeIds::temperateForest), 0.9f) << path << shares(ids);
        EXPECT_GT(share(ids, BiomeIds::temperateGrassland), 0.02f) << path << shares(ids);
        EXPECT_GT(share(ids, BiomeIds::bareRock), 0.01f) << path << shares(ids);
        EXPECT_GT(dryRock, 100) << path << shares(ids);
    }
}

TEST(ShippedWorlds, StartWithTheBiomesOfTheirLand) {
    const auto files = shippedWorlds();
    ASSERT_EQ(files.size(), 7u) << "four samples and three scenarios";
    for (const auto& path : files) {
        const auto file = Serialisation::load(path);
        const auto& ids = file.world.biomes[0].id;
        ASSERT_GT(ids.size.x * ids.size.y, 0) << path;
        std::set<int> found;
        for (int y = 0; y < ids.size.y; ++y)
            for (int x = 0; x < ids.size.x; ++x)
                found.insert(BiomeIds::fromStored(ids.at({x, y})));
        EXPECT_FALSE(found.size() == 1 && *found.begin() == BiomeIds::barren) << path << ": barren everywhere";
        std::fprintf(stderr, "%s:%s\n", path.filename().c_str(), shares(ids).c_str());

        // A scenario's settlement has farmland within a farm's reach or two.
        if (!file.scenario)
            continue;
        ASSERT_FALSE(file.scenario->buildings.empty()) << path;
        const glm::vec3 site = file.scenario->buildings.front().position;
        const glm::vec2 cellSize = glm::vec2(file.world.dimensions) / glm::vec2(ids.size);
        const glm::ivec2 centre(int(site.x / cellSize.x), int(site.z / cellSize.y));
        float food = 0.0f;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                food += GeneratesCurrency::yield(Currency::FOOD, BiomeIds::fromStored(ids.at(centre + glm::ivec2(dx, dy))));
        EXPECT_GT(food, 0.0f) << path << ": no food around the settlement";
    }
}

} // namespace
