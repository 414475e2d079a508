/*
 * Builds two regions and a level.dat with the exporter, then has a node script read them back
 * through npm packages instead of the exporter's own code. Each region builder sets blocks and
 * also appends what a reader should find to one shared list, so the list may be turned into JSON
 * only after both have run. The script gets the folder that holds the exported files and
 * expected.json. Without node or its packages the test is skipped.
 */
#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/LevelData.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "MinecraftSupport.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace Simulation::Export::Minecraft;

// Set before main runs, perhaps ahead of other files' statics, so readersFolder() must not rest on
// a namespace-scope value.
const fs::path script = MinecraftSupport::readersFolder() / "check-export.js";

// Blocks the readers must find, in world coordinates.
struct Expected {
    int x, y, z;
    std::string name;
    std::string water; // the "level" property, when there is one
};

// Region levels count up from 0, world heights from -64: level 0 is y -64 and level 383 is y 319.
int worldY(int level) { return level - 64; }

// Land with bedrock, a dirt run and grass on top; a pond of still water; tufts
// of grass; one section that holds all seventeen default states.
Region landRegion(const BlockRegistry& registry, std::vector<Expected>& expected) {
    const int32_t dirt = 0, grassBlock = 3, grass = 4, water = 6, bedrock = 7;
    Region region(registry, {0, 0}, 383);
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z) {
            // The surface lies between 60 and 66: x 1, z 5 gives 60 + 8 % 7 = 61. Where top is 66
            // in the pond, the water run goes from 67 to 66, an empty range that must set nothing.
            const int top = 60 + (x * 3 + z) % 7;
            region.setBlocks({x, z}, 0, 0, bedrock);
            region.setBlocks({x, z}, 1, top - 1, dirt);
            region.setBlocks({x, z}, top, top, grassBlock);
            const bool pond = x >= 32 && x < 48;
            if (pond)
                region.setBlocks({x, z}, top + 1, 66, water);
            else if (x % 5 == 0)
                region.setBlocks({x, z}, top + 1, top + 1, grass);
            if ((x * 7 + z * 3) % 29 != 0)
                continue;
            const auto nameAt = [&](int level) -> std::pair<std::string, std::string> {
                if (level == 0)
                    return {"minecraft:bedrock", ""};
                if (level < top)
                    return {"minecraft:dirt", ""};
                if (level == top)
                    return {"minecraft:grass_block", ""};
                if (pond && level <= 66)
                    return {"minecraft:water", "0"};
                if (!pond && x % 5 == 0 && level == top + 1)
                    return {"minecraft:grass", ""};
                return {"minecraft:air", ""};
            };
            // Probes both sides of each change of block. Levels can coincide, as top and 66 do
            // when top is 66; the same block is then listed twice with the same name.
            for (const int level : {0, 1, top - 1, top, top + 1, 66, 67, 300}) {
                const auto [name, waterLevel] = nameAt(level);
                expected.push_back({x, worldY(level), z, name, waterLevel});
            }
        }
    // Seventeen states need five bits an entry, twelve entries a long.
    for (int level = 128; level < 144; ++level)
        for (int x = 48; x < 64; ++x)
            for (int z = 48; z < 64; ++z) {
                // 5 and 17 share no factor, so the 16 blocks of a row along x get 16 different
                // ids, and the next row brings in the one left out.
                const int32_t id = (x * 5 + z * 3 + level) % 17;
                region.setBlocks({x, z}, level, level, id);
                if ((x + z + level) % 11 == 0) {
                    const auto& state = registry.getState(id);
                    const auto level0 = state.properties.find("level");
                    expected.push_back({x, worldY(level), z, state.name,
                                        level0 == state.properties.end() ? "" : level0->second});
                }
            }
    return region;
}

// West of the origin: negative region coordinates and a state with a property.
Region westRegion(BlockRegistry& registry, std::vector<Expected>& expected) {
    Region region(registry, {-1, 0}, 383);
    const int32_t log = registry.getOrAdd(BlockState("minecraft:oak_log", {{"axis", "z"}}));
    // Columns are local to the region: in region -1, x 511 is world x 511 - 512 = -1, and x 500 is
    // -12.
    region.setBlocks({511, 0}, 0, 0, 7);
    region.setBlocks({500, 3}, 70, 72, log);
    expected.push_back({-1, worldY(0), 0, "minecraft:bedrock", ""});
    expected.push_back({-12, worldY(71), 3, "minecraft:oak_log", ""});
    expected.push_back({-12, worldY(73), 3, "minecraft:air", ""});
    return region;
}

std::string json(const std::vector<Expected>& blocks) {
    std::ostringstream out;
    // Regions, section count and level name repeat what the test writes and must change with it;
    // 24 sections of 16 levels make the 384 levels 0 to 383. Names go in unescaped, so they must
    // hold no quote or backslash.
    out << R"({"regions": [[0, 0], [-1, 0]], "sectionCount": 24, "levelName": "Checked Vale", "blocks": [)";
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& b = blocks[i];
        out << (i ? ",\n" : "\n") << R"({"x": )" << b.x << R"(, "y": )" << b.y << R"(, "z": )" << b.z
            << R"(, "name": ")" << b.name << '"';
        if (!b.water.empty())
            out << R"(, "properties": {"level": ")" << b.water << R"("})";
        out << '}';
    }
    out << "]}\n";
    return out.str();
}

TEST(IndependentReaders, ReadTheRegionsAndLevelDataWeWrite) {
    const auto node = MinecraftSupport::findNode();
    // An empty text implies that node was found, which is what allows *node further down.
    if (const std::string missing = MinecraftSupport::missingReaders(); !missing.empty())
        GTEST_SKIP() << missing;

    TempFolder folder;
    fs::create_directories(folder / "region");
    BlockRegistry registry;
    std::vector<Expected> expected;
    landRegion(registry, expected).write().save(folder / "region" / "r.0.0.mca");
    westRegion(registry, expected).write().save(folder / "region" / "r.-1.0.mca");
    writeLevelData(LevelInfo("Checked Vale", 84)).save(folder / "level.dat");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // node starts.
    std::ofstream(folder / "expected.json") << json(expected);

    const auto outcome = MinecraftSupport::runNode(*node, script, {folder.path().string()});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("independent readers agree"), std::string::npos) << outcome.output;
}

} // namespace
