// Worlds made by the game's own generators, exported whole and read back by
// the game's own region reader, chunk tree by chunk tree: each chunk carries
// the surfaces the game and map makers read, each section's palette holds
// only the blocks it uses, air is left to the game's void generator, and
// every trunk stands on the ground.
#include "ExportWorlds.h"
#include "ExportedBlocks.h"
#include "MinecraftSupport.h"
#include "SchematicFiles.h"

#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/Minecraft/Exporter.h"
#include "Simulation/Export/Minecraft/Options.h"
#include "Simulation/Export/Minecraft/Packing.h"
#include "Simulation/Export/WorldData.h"
#include "Simulation/Worlds/GeneratedWorld.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/ConfigSupport.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace NBT = Util::Serialisation::NBT;
using namespace Simulation::Export::Minecraft;
using ExportedBlocksSupport::ExportedBlocks;

struct WorldCase {
    const char* what;
    GeneratedWorldSupport::Recipe recipe;
    int steps;
    int blocksPerCell;
    int heightLimit;
    // The test's own theme of plain trees, or the game's: its trees stand
    // in each other's crowns and branch, so their feet are not told apart.
    bool poles = true;
};

constexpr glm::ivec2 worldSize{64, 64};

// A grown world of sea, shores and hills, and a slope of hills and ice in a
// world taller than 511 blocks, whose surfaces need wider entries; the hills
// again, with the game's own trees.
const WorldCase worldCases[] = {
    {"grown islands", {"islands", 0}, 300, 2, 400},
    {"icy slope, tall world", {"slope", 1}, 120, 2, 1000},
    {"hills, the game's theme", {"slope", 1}, 120, 4, 400, false},
};

// A theme whose every biome grows a tree at every place the exporter offers
// one, grass tufts between: a tree is a trunk of four logs under a crown of
// leaves five blocks across, so crowns meet and reach over the slopes, and
// every log whose block below is not a log is the foot of a trunk.
fs::path poleTheme(const fs::path& themes) {
    const fs::path folder = themes / "poles";
    fs::create_directories(folder / "schematics");
    SchematicFiles::SchematicSource pole;
    pole.width = pole.length = 5;
    pole.height = 6;
    pole.palette = {{"minecraft:air", 0}, {"minecraft:oak_log", 1}, {"minecraft:oak_leaves", 2}};
    for (int y = 0; y < pole.height; ++y)
        for (int z = 0; z < pole.length; ++z)
            for (int x = 0; x < pole.width; ++x) {
                const bool trunk = x == 2 && z == 2 && y < 4;
                pole.values.push_back(trunk ? 1 : y >= 3 ? 2 : 0);
            }
    pole.offset = glm::ivec3(-2, 0, -2);
    pole.write(folder / "schematics" / "pole.schem");

    const auto choice = [](const char* plant, float probability) {
        std::vector<NBT::TagPtr> keys;
        keys.push_back(std::make_unique<NBT::TagFloat>("probability", probability));
        keys.push_back(std::make_unique<NBT::TagString>("template", plant));
        std::vector<NBT::TagPtr> list;
        list.push_back(std::make_unique<NBT::TagCompound>(plant, std::move(keys)));
        return list;
    };
    std::vector<NBT::TagPtr> plants;
    {
        std::vector<NBT::TagPtr> source;
        source.push_back(std::make_unique<NBT::TagString>("schematic", "pole.schem"));
        plants.push_back(std::make_unique<NBT::TagCompound>("pole", std::move(source)));
        std::vector<NBT::TagPtr> tuft;
        tuft.push_back(std::make_unique<NBT::TagString>("single_block", "minecraft:grass"));
        plants.push_back(std::make_unique<NBT::TagCompound>("tuft", std::move(tuft)));
    }
    ExportWorlds::writeThemeConfig(folder, std::move(plants), [&] {
        std::vector<NBT::TagPtr> trees;
        trees.push_back(std::make_unique<NBT::TagCompound>("trees", choice("pole", 1.0f)));
        trees.push_back(std::make_unique<NBT::TagCompound>("shrubs", choice("tuft", 0.3f)));
        return trees;
    });
    return themes;
}

const NBT::Tag* findChild(const NBT::TagCompound& parent, const std::string& name) {
    for (const auto& child : parent.children)
        if (child->name == name)
            return child.get();
    return nullptr;
}

// What a block is to the surfaces the game keeps: 0 nothing, 1 a plant or
// a layer of snow one walks through, 2 water, 3 leaves, 4 solid. The themes'
// small plants are walked through; their cactus is not.
int kindOf(const std::string& name) {
    static const std::set<std::string> passable{"minecraft:grass", "minecraft:fern", "minecraft:dandelion",
                                                "minecraft:poppy", "minecraft:dead_bush", "minecraft:snow"};
    if (name == "minecraft:air")
        return 0;
    if (passable.count(name))
        return 1;
    if (name == "minecraft:water")
        return 2;
    if (name.size() > 7 && name.compare(name.size() - 7, 7, "_leaves") == 0)
        return 3;
    return 4;
}

// Each surface's height (one above its highest block of the kind) of one
// column, from the blocks read back: in the order the maps are checked.
const std::array<const char*, 4> surfaces{"WORLD_SURFACE", "MOTION_BLOCKING", "MOTION_BLOCKING_NO_LEAVES",
                                          "OCEAN_FLOOR"};
std::array<int, 4> surfaceHeights(const ExportedBlocks& blocks, glm::ivec2 column) {
    std::array<int, 4> heights{};
    const std::array<std::set<int>, 4> counted{std::set<int>{1, 2, 3, 4}, {2, 3, 4}, {2, 4}, {3, 4}};
    for (int level = blocks.top(); level >= 0; --level) {
        const int kind = kindOf(blocks.nameAt(column, level));
        for (size_t map = 0; map < heights.size(); ++map)
            if (heights[map] == 0 && counted[map].count(kind))
                heights[map] = level + 1;
        if (std::count(heights.begin(), heights.end(), 0) == 0)
            break;
    }
    return heights;
}

class ExportedChunks : public GLTest {
protected:
    ExportedChunks() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

TEST_F(ExportedChunks, HoldTheirSurfacesTheBlocksTheyUseNoAirAndTreesOnTheGround) {
    for (const WorldCase& c : worldCases) {
        SCOPED_TRACE(c.what);
        auto world = GeneratedWorldSupport::makeGeneratedWorld(*settings, c.recipe, worldSize, c.steps);
        Simulation::Export::WorldData data = Simulation::Export::WorldData::create(*world);
        world.reset();

        TempFolder out;
        Options options;
        options.folder = out.path().string();
        options.worldName = "Chunks";
        options.size = worldSize.x * c.blocksPerCell;
        options.heightLimit = c.heightLimit;
        options.theme = c.poles ? "poles" : "default";
        Simulation::Export::ExportContext context(std::move(data), &options);
        if (c.poles)
            Exporter(poleTheme(out.path() / "themes")).exportWorld(context);
        else
            Exporter().exportWorld(context);
        const ExportedBlocks blocks(out.path() / "Chunks");
        const int top = blocks.top();
        // A height runs from 0 to the world's height in blocks.
        const int bits = int(std::ceil(std::log2(double(top + 2))));

        // The world's own chunks and no other: the export is centred on the
        // origin, so its chunks run from -size / 32 to size / 32 - 1.
        const int half = options.size / 32;
        std::set<std::pair<int, int>> stored;
        int sections = 0, airSections = 0, entries = 0, unusedEntries = 0, mapsChecked = 0, mapsWrong = 0,
            mapsMissing = 0;
        for (const auto& [place, region] : blocks.all())
            for (const auto& [inRegion, tree] : region.chunkTags) {
                const glm::ivec2 chunk = glm::ivec2(place.first, place.second) * 32 +
                                         glm::ivec2(inRegion.first, inRegion.second);
                stored.insert({chunk.x, chunk.y});

                // Every section holds a block other than air, and uses every
                // entry of its palette.
                const auto& list = NBT::cast<NBT::TagList>(*findChild(*tree, "sections"));
                for (const auto& element : list.children) {
                    const auto& states = NBT::cast<NBT::TagCompound>(
                        *findChild(NBT::cast<NBT::TagCompound>(*element), "block_states"));
                    const auto& palette = NBT::cast<NBT::TagList>(*findChild(states, "palette"));
                    ++sections;
                    std::vector<int> uses(palette.children.size(), 0);
                    if (const NBT::Tag* packed = findChild(states, "data"))
                        for (const int32_t position :
                             unpackLongs(NBT::cast<NBT::TagLongArray>(*packed).value,
                                         blockBitsFor(palette.children.size()), 4096))
                            ++uses.at(size_t(position));
                    else
                        uses.at(0) = 4096;
                    entries += int(uses.size());
                    unusedEntries += int(std::count(uses.begin(), uses.end(), 0));
                    const auto& first = NBT::cast<NBT::TagCompound>(*palette.children[0]);
                    airSections += uses.size() == 1 &&
                                           NBT::cast<NBT::TagString>(*findChild(first, "Name")).value == "minecraft:air"
                                       ? 1
                                       : 0;
                }

                // The four surfaces of a finished chunk, each 256 heights as
                // wide as the world's height needs.
                const auto* maps = findChild(*tree, "Heightmaps");
                ASSERT_TRUE(maps);
                for (size_t map = 0; map < surfaces.size(); ++map) {
                    const auto* longs = findChild(NBT::cast<NBT::TagCompound>(*maps), surfaces[map]);
                    if (!longs) {
                        mapsMissing += 1;
                        continue;
                    }
                    const auto& value = NBT::cast<NBT::TagLongArray>(*longs).value;
                    ASSERT_EQ(value.size(), packedLongCount(256, bits)) << surfaces[map];
                    const std::vector<int32_t> heights = unpackLongs(value, bits, 256);
                    for (int column = 0; column < 256; column += 17) {
                        const glm::ivec2 at = chunk * 16 + glm::ivec2(column % 16, column / 16);
                        ++mapsChecked;
                        const int expected = surfaceHeights(blocks, at)[map];
                        if (heights[size_t(column)] != expected && ++mapsWrong <= 5)
                            ADD_FAILURE() << surfaces[map] << " of column " << at.x << "," << at.y << " is "
                                          << heights[size_t(column)] << ", its blocks say " << expected;
                    }
                }
            }
        std::set<std::pair<int, int>> ofTheWorld;
        for (int cz = -half; cz < half; ++cz)
            for (int cx = -half; cx < half; ++cx)
                ofTheWorld.insert({cx, cz});
        EXPECT_EQ(stored, ofTheWorld) << stored.size() << " chunks stored, " << ofTheWorld.size()
                                      << " hold the world";
        EXPECT_EQ(airSections, 0) << "of " << sections << " sections";
        EXPECT_EQ(unusedEntries, 0) << "of " << entries << " palette entries";
        EXPECT_EQ(mapsMissing, 0) << "surfaces missing of " << 4 * stored.size();
        EXPECT_EQ(mapsWrong, 0) << "of " << mapsChecked << " heights";

        // The world is all there: bedrock under every column, air beside it;
        // and every trunk's foot stands on the ground its column is built of.
        const std::set<std::string> ground{"minecraft:grass_block", "minecraft:dirt",      "minecraft:sand",
                                           "minecraft:sandstone",   "minecraft:deepslate", "minecraft:stone",
                                           "minecraft:bedrock"};
        int trunks = 0, offGround = 0, noBedrock = 0;
        const int low = -options.size / 2;
        for (int z = low; z < -low; ++z)
            for (int x = low; x < -low; ++x) {
                noBedrock += blocks.nameAt({x, z}, 0) == "minecraft:bedrock" ? 0 : 1;
                std::string below = blocks.nameAt({x, z}, 0);
                for (int level = 1; level <= top; ++level) {
                    const std::string& here = blocks.nameAt({x, z}, level);
                    if (here == "minecraft:oak_log" && below != "minecraft:oak_log") {
                        ++trunks;
                        if (c.poles && !ground.count(below) && ++offGround <= 5)
                            ADD_FAILURE() << "trunk at " << x << "," << level << "," << z << " stands on " << below;
                    }
                    below = here;
                }
            }
        EXPECT_EQ(noBedrock, 0);
        EXPECT_EQ(blocks.nameAt({-low, 0}, 0), "minecraft:air") << "beyond the world's edge";
        if (c.poles) {
            EXPECT_GT(trunks, 100) << "the world grows trees to look at";
            EXPECT_EQ(offGround, 0) << "of " << trunks << " trunks";
        }
        std::fprintf(stderr, "%s: %zu chunks, %d sections, %d palette entries, %d trunks\n", c.what, stored.size(),
                     sections, entries, trunks);
    }
}

} // namespace
