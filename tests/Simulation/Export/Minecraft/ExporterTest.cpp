/*
 * Exports small hand-made snapshots into temporary folders and checks what lands on disk: region
 * files, level.dat, the heights pack, chosen blocks, and what remains after a failure or a cancel.
 * The land comes from cell functions such as flat and valley, and optionsIn gives the settings the
 * tests then vary. Blocks are checked in two ways: some tests write an expected.json into the
 * world and run a Node script over it, while the snow test reads the regions back in this process.
 * The script needs outside readers, so its tests make their other checks first and skip only that
 * part when the readers are missing. One test calls the level functions directly, with no export.
 */
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Export/Minecraft/BuildRegion.h"
#include "Simulation/Export/Minecraft/Exporter.h"
#include "Simulation/Export/Minecraft/Options.h"
#include "ExportWorlds.h"
#include "ExportedBlocks.h"
#include "MinecraftSupport.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Simulation::Export::ExportContext;
using Simulation::Export::ExportFailed;
using Simulation::Export::WorldData;
using namespace Simulation::Export::Minecraft;
using ExportWorlds::Cell;
namespace BiomeIds = Simulation::Data::Layers::BiomeIds;
namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, so a search in a missing file fails its check
// instead of throwing.
std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Names of everything in the world's region folder, or an empty list when that folder doesn't
// exist, which lets the cancel tests ask about a world that may never have been made.
std::vector<std::string> regionFiles(const fs::path& world) {
    std::vector<std::string> names;
    if (fs::is_directory(world / "region"))
        for (const auto& entry : fs::directory_iterator(world / "region"))
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted as text. There "-" comes before "0"
    // and "r.-1" before "r.-2"; lists compared with this one need the same order.
    std::sort(names.begin(), names.end());
    return names;
}

// The size counts blocks along the shorter side of the snapshots used here: 64 by 32 cells at 1024
// gives 32 blocks a cell and a world of 2048 by 1024. The "plain" theme exists only where
// plainTheme has made it, so tests that use a bare Exporter() set "default" instead.
Options optionsIn(const fs::path& folder, int size = 1024) {
    Options options;
    options.folder = folder.string();
    options.worldName = "Vale";
    options.size = size;
    options.theme = "plain";
    return options;
}

// Flat land everywhere, forest in the west, grasslands in the east.
Cell flat(glm::ivec2 cell) {
    // The border is a fixed cell, not half the width, so a snapshot 32 cells wide is forest
    // throughout.
    return {4.0f, 0.0f, 0.0f, false, cell.x < 32 ? BiomeIds::temperateForest : BiomeIds::temperateGrassland};
}

// Hills, a lake below sea level, a river, snow on ice and snow on thin ice,
// in 16-block cells (a 64² snapshot exported 1024 blocks wide).
Cell valley(glm::ivec2 c) {
    // Each block below overrides part of the flat cell. The hill, lake, river and snow areas don't
    // overlap, so their order doesn't matter.
    Cell cell = flat(c);
    // The hill's top is at 8 × 16 + 32 = level 160, against 4 × 16 + 32 = 96 for the flat land.
    if (c.x >= 4 && c.x < 12 && c.y >= 4 && c.y < 12)
        cell.land = 8.0f;
    if (c.x >= 20 && c.x < 28 && c.y >= 20 && c.y < 28) {
        // Below sea level a unit is a third of 16 blocks, so land at -3 lies at level 32 - 16 =
        // 16. Three units of water bring the surface back to height 0, which is level 32.
        cell.land = -3.0f;
        cell.water = 3.0f;
    }
    // Three cells wide, so the sampled middle of cell 44 lies wholly in it.
    if (c.x >= 43 && c.x <= 45 && c.y < 50)
        cell.water = 0.5f;
    if (c.y >= 54) {
        cell.snow = true;
        // Ice 2 is 32 blocks thick and is expected as snow blocks from level 97 to 128 with a snow
        // layer at 129. Ice 0.5 is expected to leave no snow block, just the layer at 97.
        cell.ice = c.x < 32 ? 2.0f : 0.5f;
        cell.biome = BiomeIds::barren;
    }
    return cell;
}

// A block the valley export must hold. Levels count up from the bottom of the world, so a level is
// 64 more than the block's Y.
struct Expected {
    glm::ivec2 cell; // the data cell whose middle column is checked
    int level;
    const char* name;
};

// Levels of the middle column of some cells, from the valley's layers: one
// soil block (1 high), two of sandstone, rock; 16 blocks a height unit above
// sea level (32), a third of that below.
const std::vector<Expected> valleyBlocks = {
    {{8, 8}, 0, "minecraft:bedrock"},       {{8, 8}, 1, "minecraft:deepslate"},
    {{8, 8}, 111, "minecraft:deepslate"},   {{8, 8}, 112, "minecraft:sandstone"},
    {{8, 8}, 143, "minecraft:sandstone"},   {{8, 8}, 144, "minecraft:dirt"},
    {{8, 8}, 159, "minecraft:dirt"},        {{8, 8}, 160, "minecraft:grass_block"},
    {{24, 24}, 0, "minecraft:bedrock"},     {{24, 24}, 5, "minecraft:sandstone"},
    {{24, 24}, 10, "minecraft:sand"},       {{24, 24}, 16, "minecraft:sand"},
    {{24, 24}, 17, "minecraft:water"},      {{24, 24}, 32, "minecraft:water"},
    {{24, 24}, 33, "minecraft:air"},        {{44, 40}, 95, "minecraft:dirt"},
    {{44, 40}, 96, "minecraft:water"},      {{44, 40}, 104, "minecraft:water"},
    {{44, 40}, 105, "minecraft:air"},       {{16, 58}, 96, "minecraft:grass_block"},
    {{16, 58}, 97, "minecraft:snow_block"}, {{16, 58}, 128, "minecraft:snow_block"},
    {{16, 58}, 129, "minecraft:snow"},      {{16, 58}, 130, "minecraft:air"},
    {{48, 58}, 96, "minecraft:grass_block"}, {{48, 58}, 97, "minecraft:snow"},
    {{48, 58}, 98, "minecraft:air"},        {{16, 40}, 96, "minecraft:grass_block"},
    {{40, 16}, 96, "minecraft:grass_block"},
};

// Writes the valley's expectations as JSON for the reader script. All but the spawn height and the
// block table is fixed to that one test: four regions, the name Vale, and 26 sections of 16
// blocks, which make the 416 of the heights pack.
std::string expectedJson(int spawnY) {
    std::ostringstream out;
    out << R"({"regions": [[-1, -1], [-1, 0], [0, -1], [0, 0]], "sectionCount": 26, "levelName": "Vale",)"
        << R"( "spawnY": )" << spawnY << R"(, "heightsPack": 416, "blocks": [)";
    for (size_t i = 0; i < valleyBlocks.size(); ++i) {
        // For example, cell (8, 8) at level 160 becomes x and z 8 × 16 + 8 - 512 = -376 and y 160
        // - 64 = 96.
        const auto& b = valleyBlocks[i];
        // Cell c's middle column is output column 16c + 8, block column 16c + 8 − 512.
        out << (i ? ",\n" : "\n") << R"({"x": )" << b.cell.x * 16 + 8 - 512 << R"(, "y": )" << b.level - 64
            << R"(, "z": )" << b.cell.y * 16 + 8 - 512 << R"(, "name": ")" << b.name << "\"}";
    }
    out << "]}\n";
    return out.str();
}

TEST(MinecraftExporter, AValleyIsReadByIndependentReaders) {
    TempFolder folder;
    Options options = optionsIn(folder.path());
    options.theme = "default";
    // Above 383, so the export must come with a heights pack, as expectedJson states.
    options.heightLimit = 400;
    // The context is handed the address of the options, so they are declared before it and outlive
    // it; the other tests keep this order too.
    ExportContext context(ExportWorlds::snapshot({64, 64}, valley), &options);
    Exporter().exportWorld(context);

    const fs::path world = folder.path() / "Vale";
    EXPECT_EQ(regionFiles(world),
              (std::vector<std::string>{"r.-1.-1.mca", "r.-1.0.mca", "r.0.-1.mca", "r.0.0.mca"}));
    // exportWorld ends at 0.98, not at 1.
    EXPECT_FLOAT_EQ(context.getProgress(), 0.98f);
    ASSERT_TRUE(fs::exists(world / "level.dat"));
    // Spawn: on the grass of block column (0, 0), level 96 (Y 32), one above it.
    std::ofstream(world / "expected.json") << expectedJson(33);

    // Checked after the file checks, so these still count where the readers are not installed. It
    // must also come before findNode(), whose result is dereferenced without a test of its own.
    if (const std::string missing = MinecraftSupport::missingReaders(); !missing.empty())
        GTEST_SKIP() << missing;
    const auto outcome = MinecraftSupport::runNode(*MinecraftSupport::findNode(),
                                                   MinecraftSupport::readersFolder() / "check-export.js",
                                                   {world.string()});
    // The script's exit status is the verdict; its output is shown when it isn't zero.
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

// A cold world: forest in the west, desert with its cacti in the east, a lake
// between them, snow lying over all of it.
Cell snowedOver(glm::ivec2 c) {
    Cell cell{4.0f, 0.0f, 0.0f, true, c.x < 32 ? BiomeIds::temperateForest : BiomeIds::desertScrub};
    // The lake spans cells 26 to 37 across the border at 32, so both the forest and the desert
    // have a shore where snow could wrongly spread over water.
    if (c.x >= 26 && c.x < 38 && c.y >= 20 && c.y < 44)
        cell.water = 2.0f;
    return cell;
}

// Snow lies on the ground and on the trees, never on water, a cactus or a
// small plant; and no plant reaches past the map's edge, where the world
// holds nothing.
TEST(MinecraftExporter, SnowLiesOnSolidGroundAndPlantsStayInsideTheMap) {
    TempFolder folder;
    Options options = optionsIn(folder.path(), 512);
    options.theme = "default";
    ExportContext context(ExportWorlds::snapshot({64, 64}, snowedOver), &options);
    Exporter().exportWorld(context);
    const ExportedBlocksSupport::ExportedBlocks blocks(folder.path() / "Vale");

    // Air and snow are in the set as well, so a layer of snow that floats or lies on another layer
    // fails too.
    const std::set<std::string> bearsNoSnow{"minecraft:air",   "minecraft:water",     "minecraft:cactus",
                                            "minecraft:grass", "minecraft:fern",      "minecraft:dandelion",
                                            "minecraft:poppy", "minecraft:dead_bush", "minecraft:snow"};
    // The ground lies at level 64 (height 4, eight blocks a unit over sea
    // level 32); the tallest tree stays well under 160.
    constexpr int lowest = 60, highest = 160;
    constexpr int half = 256;
    int snow = 0, cactus = 0, onWater = 0;
    for (int x = -half; x < half; ++x)
        for (int z = -half; z < half; ++z)
            for (int level = lowest; level < highest; ++level) {
                const std::string& name = blocks.nameAt({x, z}, level);
                cactus += name == "minecraft:cactus" ? 1 : 0;
                if (name != "minecraft:snow")
                    continue;
                ++snow;
                // At the lowest level this looks at level 59, still inside the world.
                const std::string& below = blocks.nameAt({x, z}, level - 1);
                onWater += below == "minecraft:water" ? 1 : 0;
                EXPECT_EQ(bearsNoSnow.count(below), 0u) << "snow on " << below << " at " << x << "," << level << "," << z;
            }
    // The map has 512 × 512 = 262144 columns, of which the lake takes 12 × 24 cells of 64 columns,
    // or 18432. The bound therefore leaves wide room for columns without snow.
    EXPECT_GT(snow, 100000) << "the world is snowed over";
    // Without this, the rule that no snow lies on a cactus could pass in a world that grew none.
    EXPECT_GT(cactus, 10) << "cacti grow in the desert";
    EXPECT_EQ(onWater, 0);

    // A band of columns past each edge holds nothing at all.
    constexpr int band = 12;
    int outside = 0;
    // Running the band's length past both ends covers the corners as well. The columns reach from
    // -268 to 267, within the regions around the origin, which span -512 to 511, so a plant
    // hanging over the edge would have a region to show up in.
    for (int along = -half - band; along < half + band; ++along)
        for (int across = 0; across < band; ++across)
            for (const glm::ivec2 column : {glm::ivec2(-half - 1 - across, along), glm::ivec2(half + across, along),
                                            glm::ivec2(along, -half - 1 - across), glm::ivec2(along, half + across)})
                for (int level = lowest; level < highest; ++level)
                    outside += blocks.nameAt(column, level) == "minecraft:air" ? 0 : 1;
    EXPECT_EQ(outside, 0) << "blocks past the map's edge";
}

TEST(MinecraftExporter, HeightLimitsRoundToWholeSectionsAndTallWorldsGetTheHeightsPack) {
    // A height limit, or none, and the height in blocks that the pack must then state.
    struct Case {
        std::optional<int> limit;
        int packHeight; // 0: no pack
    };
    // A limit is the highest level: 383 means 384 blocks, or 24 sections, and needs no pack. 400
    // means 401 blocks, rounded up to 26 sections or 416. 5000 is cut to 2032, which is 127
    // sections. With no limit given, the low flat land needs no pack either.
    const std::vector<Case> cases = {{383, 0}, {400, 416}, {5000, 2032}, {100, 0}, {std::nullopt, 0}};
    for (const auto& c : cases) {
        // A new folder for each case, so a pack written for one limit can't be found while
        // checking the next.
        TempFolder folder;
        // The smallest world: the four regions around the origin.
        Options options = optionsIn(ExportWorlds::plainTheme(folder.path() / "themes").parent_path(), 512);
        options.heightLimit = c.limit;
        ExportContext context(ExportWorlds::snapshot({32, 32}, flat), &options);
        Exporter(folder.path() / "themes").exportWorld(context);
        const fs::path world = folder.path() / "Vale";
        EXPECT_TRUE(fs::exists(world / "level.dat"));
        EXPECT_EQ(regionFiles(world).size(), 4u) << c.limit.value_or(-1);
        const fs::path json = world / "datapacks" / "heights" / "data" / "minecraft" / "dimension_type" / "overworld.json";
        if (c.packHeight == 0) {
            EXPECT_FALSE(fs::exists(json)) << c.limit.value_or(-1);
        } else {
            // The whole line is searched for, with its indent and comma, so neither a longer
            // number nor another key that ends in "height" can match.
            EXPECT_NE(contents(json).find("\n  \"height\": " + std::to_string(c.packHeight) + ",\n"), std::string::npos)
                << c.limit.value_or(-1);
            EXPECT_TRUE(fs::exists(world / "datapacks" / "heights" / "pack.mcmeta"));
        }
    }
}

TEST(MinecraftExporter, LevelsFromHeights) {
    // The sea floor uses a third of the scale and the result is kept between 0 and top. Height 2
    // gives 2 × 16 + 32 = 64 and -3 gives 32 - 16 = 16, while -30 would give -128 and becomes 0,
    // and 100 would give 1632 and becomes 383.
    BuildParameters parameters;
    parameters.scale = 16.0f;
    parameters.seaLevel = 32;
    parameters.top = 383;
    EXPECT_FLOAT_EQ(blockLevel(2.0f, parameters), 64.0f);
    EXPECT_FLOAT_EQ(blockLevel(-3.0f, parameters), 16.0f);
    EXPECT_FLOAT_EQ(blockLevel(-30.0f, parameters), 0.0f);
    EXPECT_FLOAT_EQ(blockLevel(100.0f, parameters), 383.0f);
    // The land rises with x from 0 to 7, so the highest ground is at level 7 × 16 + 32 = 144; the
    // automatic limit adds 16 levels above it.
    const WorldData world = ExportWorlds::snapshot({8, 8}, [](glm::ivec2 c) { return Cell{float(c.x), 0, 0, false, 0}; });
    parameters.top = 2031;
    EXPECT_EQ(autoHeightLimit(world, parameters), 7 * 16 + 32 + 16);
}

// Every size writes the regions that hold its columns, centred on block
// column (0, 0), with the ground reaching its edges and nothing beyond them.
TEST(MinecraftExporter, EverySizeWritesTheRegionsThatCoverIt) {
    // One world shape with the regions it must write and the columns to probe on either side of
    // its edges.
    struct Case {
        glm::ivec2 cells;
        int size;
        std::vector<glm::ivec2> regions;
        // Block columns with bedrock at the bottom (inside) or air (outside).
        std::vector<glm::ivec2> inside;
        std::vector<glm::ivec2> outside;
        // The flat land's level less 64, plus one. At 512 blocks over 32 cells the level is 4 × 16
        // + 32 = 96, so 33; at 1024 over 32 cells it is 4 × 32 + 32 = 160, so 97.
        int spawnY;
    };
    const std::vector<glm::ivec2> aroundOrigin = {{-1, -1}, {-1, 0}, {0, -1}, {0, 0}};
    const std::vector<Case> cases = {
        // Narrower than two regions: a quarter of each of the four.
        {{32, 32}, 512, aroundOrigin, {{-256, -256}, {255, 255}, {0, 0}}, {{-257, 0}, {256, 0}, {0, -257}, {0, 256}}, 33},
        // 1536 blocks by 1024: half a region more on either side along x.
        {{48, 32},
         1024,
         {{-2, -1}, {-2, 0}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {1, -1}, {1, 0}},
         {{-768, -512}, {767, 511}},
         {{-769, 0}, {768, 0}},
         97},
    };
    // Asked once, ahead of the loop. The skip itself waits until after the loop, because
    // GTEST_SKIP returns from the test and would drop the remaining cases.
    const auto missing = MinecraftSupport::missingReaders();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " blocks over " + std::to_string(c.cells.x) + " cells");
        TempFolder folder;
        const Options options = optionsIn(ExportWorlds::plainTheme(folder.path() / "themes").parent_path(), c.size);
        ExportContext context(ExportWorlds::snapshot(c.cells, flat), &options);
        Exporter(folder.path() / "themes").exportWorld(context);
        const fs::path world = folder.path() / "Vale";
        std::vector<std::string> names;
        for (const glm::ivec2 r : c.regions)
            names.push_back("r." + std::to_string(r.x) + "." + std::to_string(r.y) + ".mca");
        // The cases list their regions by number, from -2 up, while regionFiles sorts by text and
        // puts "r.-1" first.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(regionFiles(world), names);

        std::ostringstream json;
        json << R"({"regions": [)";
        for (size_t i = 0; i < c.regions.size(); ++i)
            json << (i ? ", " : "") << "[" << c.regions[i].x << ", " << c.regions[i].y << "]";
        // No height limit is set in these cases, so the world has the usual 24 sections, 384
        // blocks.
        json << R"(], "sectionCount": 24, "levelName": "Vale", "spawnY": )" << c.spawnY << R"(, "blocks": [)";
        const char* separator = "";
        for (const auto& [columns, name] : {std::pair{c.inside, "minecraft:bedrock"}, std::pair{c.outside, "minecraft:air"}})
            for (const glm::ivec2 column : columns) {
                // Y -64 is the bottom level, where a column of the world holds bedrock and a
                // column beyond its edge holds air.
                json << separator << R"({"x": )" << column.x << R"(, "y": -64, "z": )" << column.y << R"(, "name": ")"
                     << name << "\"}";
                separator = ", ";
            }
        json << "]}\n";
        std::ofstream(world / "expected.json") << json.str();
        if (!missing.empty())
            continue;
        const auto outcome = MinecraftSupport::runNode(*MinecraftSupport::findNode(),
                                                       MinecraftSupport::readersFolder() / "check-export.js",
                                                       {world.string()});
        EXPECT_EQ(outcome.status, 0) << outcome.output;
    }
    if (!missing.empty())
        GTEST_SKIP() << missing;
}

TEST(MinecraftExporter, AWorldTwiceAsWideExportsEightRegions) {
    TempFolder folder;
    const Options options = optionsIn(ExportWorlds::plainTheme(folder.path() / "themes").parent_path());
    ExportContext context(ExportWorlds::snapshot({64, 32}, flat), &options);
    Exporter(folder.path() / "themes").exportWorld(context);
    std::vector<std::string> expected;
    // 64 cells of 32 blocks run from -1024 to 1023 along x, which is regions -2 to 1; the 32 cells
    // along z need just -1 and 0.
    for (int x = -2; x <= 1; ++x)
        for (int z = -1; z <= 0; ++z)
            expected.push_back("r." + std::to_string(x) + "." + std::to_string(z) + ".mca");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(regionFiles(folder.path() / "Vale"), expected);
}

TEST(MinecraftExporter, FailuresEndTheExportWithTheirText) {
    struct Case {
        const char* name;
        std::string theme;
        std::string worldName;
        std::vector<std::string> leaveOut;
        std::string message;
    };
    // The theme and biome cases fail on the theme's content, the others on the world name. The
    // names ".." and "a/b" would otherwise lead out of the saves folder or into a folder below it.
    const std::vector<Case> cases = {
        {"unknown theme", "autumn", "Vale", {}, "Theme autumn not found"},
        {"biome missing in a worker", "plain", "Vale", {"marsh"}, "biome definition marsh missing"},
        {"empty name", "plain", "", {}, "Invalid world name: "},
        {"parent", "plain", "..", {}, "Invalid world name: .."},
        {"separator", "plain", "a/b", {}, "Invalid world name: a/b"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        ExportWorlds::plainTheme(folder.path() / "themes", c.leaveOut);
        // The worlds go into a folder of their own beside the themes, so that anything a failed
        // export leaves can be told from the test's own files.
        fs::create_directories(folder.path() / "saves");
        Options options = optionsIn(folder.path() / "saves");
        options.theme = c.theme;
        options.worldName = c.worldName;
        // Marsh in one corner of one region only.
        ExportContext context(ExportWorlds::snapshot({64, 64}, [](glm::ivec2 cell) {
                                  Cell result = flat(cell);
                                  // Cells 61 to 63 both ways, which is blocks 464 to 511 at 16
                                  // blocks a cell, all in region (0, 0). The other three regions
                                  // never meet the biome missing from the theme.
                                  if (cell.x > 60 && cell.y > 60)
                                      result.biome = BiomeIds::marsh;
                                  return result;
                              }),
                              &options);
        try {
            Exporter(folder.path() / "themes").exportWorld(context);
            // Reached only when exportWorld returns normally; an exception of another type isn't
            // caught here and fails the test by itself.
            ADD_FAILURE() << c.name << " exported";
        } catch (const ExportFailed& error) {
            EXPECT_EQ(error.message, c.message) << c.name;
        }
        // Nothing of the failed export is left, not even its hidden folder.
        EXPECT_TRUE(fs::is_empty(folder.path() / "saves")) << c.name;
        // The two entries are "themes" and "saves". A third would mean that something was written
        // beside the saves folder, as the name ".." could cause.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2) << c.name;
    }
}

TEST(MinecraftExporter, ACancelBeforeTheStartWritesNoRegionAndNoLevelData) {
    TempFolder folder;
    const Options options = optionsIn(ExportWorlds::plainTheme(folder.path() / "themes").parent_path());
    ExportContext context(ExportWorlds::snapshot({64, 64}, flat), &options);
    context.cancel();
    // A cancelled export returns normally rather than throwing ExportFailed; an exception here
    // would fail the test.
    Exporter(folder.path() / "themes").exportWorld(context);
    EXPECT_TRUE(regionFiles(folder.path() / "Vale").empty());
    EXPECT_FALSE(fs::exists(folder.path() / "Vale" / "level.dat"));
}

TEST(MinecraftExporter, ACancelDuringCollectionLeavesNothingAndTheEarlierWorldAsItWas) {
    TempFolder folder;
    const Options options = optionsIn(ExportWorlds::plainTheme(folder.path() / "themes").parent_path());
    // Stands in for a world saved before: an empty region folder and a level.dat with known text,
    // so any change to either shows.
    fs::create_directories(folder.path() / "Vale" / "region");
    std::ofstream(folder.path() / "Vale" / "level.dat") << "the earlier world";
    ExportContext context(ExportWorlds::snapshot({64, 64}, flat), &options);
    // The player cancels as soon as the first region is saved.
    std::atomic<bool> done = false;
    // Waits for progress above 0.1 and then cancels from a second thread, since exportWorld keeps
    // this one busy. The done flag lets the wait end even if progress never gets that far.
    std::thread player([&] {
        while (!done && context.getProgress() <= 0.1f)
            std::this_thread::yield();
        context.cancel();
    });
    Exporter(folder.path() / "themes").exportWorld(context);
    // Must be set before the join, or the join could wait forever on a thread that is still
    // watching the progress.
    done = true;
    player.join();
    EXPECT_GT(context.getProgress(), 0.1f) << "a region was saved before the cancel";
    EXPECT_FALSE(context.isWritten());
    // Although a region had been saved by then, none may have reached the earlier world's folder.
    EXPECT_TRUE(regionFiles(folder.path() / "Vale").empty());
    EXPECT_EQ(contents(folder.path() / "Vale" / "level.dat"), "the earlier world");
    // Just "themes" and "Vale" remain, so the export's working folder is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

TEST(MinecraftExporter, AnotherExportUnderTheSameNameReplacesTheWorldWhole) {
    TempFolder folder;
    // Despite its name this is the temporary folder itself, the parent of "themes"; the worlds are
    // written straight into it.
    const fs::path themes = ExportWorlds::plainTheme(folder.path() / "themes").parent_path();
    // A wider world first (eight regions), then a square one (four).
    for (const glm::ivec2 cells : {glm::ivec2{64, 32}, glm::ivec2{32, 32}}) {
        const Options options = optionsIn(themes);
        ExportContext context(ExportWorlds::snapshot(cells, flat), &options);
        Exporter(folder.path() / "themes").exportWorld(context);
        EXPECT_TRUE(context.isWritten());
        // The first pass, 64 cells wide, finds no earlier world; the second, 32 wide, finds the
        // one just written.
        EXPECT_EQ(context.replacedEarlier(), cells.x == 32);
    }
    // The regions with x -2 and 1 came from the wider world alone. They must be gone, which shows
    // that the new export replaces the old folder and doesn't merge into it.
    EXPECT_EQ(regionFiles(folder.path() / "Vale"),
              (std::vector<std::string>{"r.-1.-1.mca", "r.-1.0.mca", "r.0.-1.mca", "r.0.0.mca"}));
    EXPECT_TRUE(fs::exists(folder.path() / "Vale" / "level.dat"));
    // Again "themes" and "Vale" alone: no copy of the replaced world is left beside the new one.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

} // namespace
