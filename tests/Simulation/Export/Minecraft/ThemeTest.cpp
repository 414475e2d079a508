/*
 * Checks the theme and datapack code by its effect on disk: each test lays out a small folder tree
 * in a TempFolder, runs the code on it and looks at the files, lists or errors that result. The
 * helpers make the input, spell out the expected text and read files back for comparison. A
 * theme's datapack files are written before its Theme is constructed, as the list of them is
 * already filled when construction ends; copyDatapacks then brings them into a world folder.
 */
#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Export/Minecraft/Datapacks.h"
#include "Simulation/Export/Minecraft/Theme.h"
#include "Simulation/Export/Minecraft/ThemeList.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace Simulation::Export::Minecraft;
namespace fs = std::filesystem;
namespace NBT = Util::Serialisation::NBT;

// Binary mode keeps line ends as they are, so texts compare byte for byte. A file that cannot be
// opened gives an empty string, which then differs from the text a test expects.
std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The parent folders come first because an ofstream creates none. The stream is a temporary, so
// the file is closed and complete once the statement ends, and an existing file is replaced.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A theme folder with an empty plant list and one biome.
fs::path makeTheme(const fs::path& folder) {
    fs::create_directories(folder);
    // The tree is built from the inside out: each vector is moved into the compound that holds it,
    // so it must be complete by then and is not used afterwards.
    std::vector<NBT::TagPtr> biome;
    biome.push_back(std::make_unique<NBT::TagString>("minecraft_id", "minecraft:plains"));
    std::vector<NBT::TagPtr> biomes;
    biomes.push_back(std::make_unique<NBT::TagCompound>("nothing", std::move(biome)));
    std::vector<NBT::TagPtr> root;
    root.push_back(std::make_unique<NBT::TagCompound>("plants"));
    root.push_back(std::make_unique<NBT::TagCompound>("biomes", std::move(biomes)));
    NBT::TagCompound("", std::move(root)).saveFile(folder / "config.nbt");
    return folder;
}

// Lines of a text as the tables give them: leading tabs, spaces, then the text.
std::string lines(const std::vector<std::tuple<int, int, std::string>>& table) {
    std::string result;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& [tabs, spaces, text] = table[i];
        // The row {3, 2, "18,"} becomes three tabs, two spaces and 18, in that order.
        result += std::string(size_t(tabs), '\t') + std::string(size_t(spaces), ' ') + text;
        // Line breaks go between rows but not after the last, so a table ending in {1, 0, ""}
        // gives a text that ends in a single tab.
        if (i + 1 < table.size())
            result += '\n';
    }
    return result;
}

TEST(Datapacks, HeightsPackFilesAreTheFixedTexts) {
    TempFolder world;
    // A file already in place shows that the heights pack replaces what a theme brought under the
    // same path.
    writeText(world.path() / "datapacks" / "heights" / "pack.mcmeta", "the theme's own");
    writeHeightsDatapack(world.path(), 416);
    const auto pack = world.path() / "datapacks" / "heights";
    EXPECT_EQ(contents(pack / "pack.mcmeta"),
              lines({{0, 0, ""}, {2, 0, "{"}, {3, 0, "\"pack\": {"}, {3, 0, "\"supported_formats\": ["}, {3, 2, "18,"},
                     {3, 2, "18"}, {3, 0, "],"}, {4, 0, "\"pack_format\": 18,"}, {4, 0, "\"description\": ["},
                     {5, 0, "{"}, {6, 0, "\"text\": \"Higher Heights\","}, {6, 0, "\"color\": \"#6000ff\""},
                     {5, 0, "},"}, {5, 0, "{"}, {6, 0, "\"text\": \"Higher Heights\","},
                     {6, 0, "\"color\": \"#6000ff\""}, {5, 0, "}"}, {4, 0, "]"}, {3, 0, "}"}, {2, 0, "}"}, {1, 0, ""}}));
    // The argument 416 appears as height, while logical_height stays at 384 and min_y at -64.
    EXPECT_EQ(contents(pack / "data" / "minecraft" / "dimension_type" / "overworld.json"),
              lines({{0, 0, ""},
                     {2, 0, "{"},
                     {2, 2, "\"ambient_light\": 0,"},
                     {2, 2, "\"bed_works\": true,"},
                     {2, 2, "\"coordinate_scale\": 1,"},
                     {2, 2, "\"effects\": \"minecraft:overworld\","},
                     {2, 2, "\"has_ceiling\": false,"},
                     {2, 2, "\"has_raids\": true,"},
                     {2, 2, "\"has_skylight\": true,"},
                     {1, 0, ""},
                     {0, 2, "\"height\": 416,"},
                     {0, 0, ""},
                     {2, 2, "\"infiniburn\": \"#minecraft:infiniburn_overworld\","},
                     {2, 2, "\"logical_height\": 384,"},
                     {2, 2, "\"min_y\": -64,"},
                     {2, 2, "\"monster_spawn_block_light_limit\": 0,"},
                     {2, 2, "\"monster_spawn_light_level\": 0,"},
                     {2, 2, "\"natural\": true,"},
                     {2, 2, "\"piglin_safe\": false,"},
                     {2, 2, "\"respawn_anchor_works\": false,"},
                     {2, 2, "\"ultrawarm\": false"},
                     {2, 0, "}"},
                     {1, 0, ""}}));
}

TEST(Datapacks, AFileThatCannotBeWrittenEndsTheExportNamingIt) {
    TempFolder world;
    // A folder where the file should go cannot be opened as a file.
    fs::create_directories(world.path() / "datapacks" / "heights" / "pack.mcmeta");
    // Caught by hand rather than with EXPECT_THROW, so that the message can be searched for the
    // file's name.
    try {
        writeHeightsDatapack(world.path(), 400);
        ADD_FAILURE() << "written";
    } catch (const Simulation::Export::ExportFailed& error) {
        EXPECT_NE(error.message.find("pack.mcmeta"), std::string::npos) << error.message;
    }
}

TEST(Theme, DatapacksAreCopiedAtTheirRelativePathsAndOverwritten) {
    TempFolder folder;
    const auto theme = makeTheme(folder.path() / "themes" / "green");
    writeText(theme / "datapacks" / "trees" / "data" / "deep" / "file.json", "first");
    writeText(theme / "datapacks" / "top.txt", "top");
    const fs::path world = folder.path() / "world";
    {
        const Theme loaded(theme);
        EXPECT_EQ(loaded.name, "green");
        // Two files, although one lies three folders deep: the folders trees, data and deep are
        // not counted.
        EXPECT_EQ(loaded.datapackFiles.size(), 2u);
        loaded.copyDatapacks(world);
    }
    EXPECT_EQ(contents(world / "datapacks" / "trees" / "data" / "deep" / "file.json"), "first");
    EXPECT_EQ(contents(world / "datapacks" / "top.txt"), "top");

    // The world still holds "first" from the copy above, so reading "second" proves that an
    // existing file is overwritten.
    writeText(theme / "datapacks" / "trees" / "data" / "deep" / "file.json", "second");
    Theme(theme).copyDatapacks(world);
    EXPECT_EQ(contents(world / "datapacks" / "trees" / "data" / "deep" / "file.json"), "second");
}

TEST(Theme, WithoutDatapacksTheWorldStillGetsItsFolder) {
    TempFolder folder;
    const Theme theme(makeTheme(folder.path() / "plain"));
    EXPECT_TRUE(theme.datapackFiles.empty());
    // The world folder does not exist yet either, so the call has to create both levels.
    theme.copyDatapacks(folder.path() / "world");
    EXPECT_TRUE(fs::is_directory(folder.path() / "world" / "datapacks"));
}

TEST(ThemeList, FoldersAreThemesAndDefaultIsBuiltIn) {
    TempFolder folder;
    fs::create_directories(folder.path() / "default");
    fs::create_directories(folder.path() / "snow");
    // A plain file beside the folders must not be listed, hence two themes from three entries.
    writeText(folder.path() / "notes.txt", "a file");
    auto themes = listThemes(folder.path());
    ASSERT_EQ(themes.size(), 2u);
    // Sorted by name so that the checks below do not depend on the order in which the folders are
    // listed.
    std::sort(themes.begin(), themes.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    EXPECT_EQ(themes[0].name, "default");
    EXPECT_TRUE(themes[0].builtIn);
    EXPECT_EQ(themes[1].name, "snow");
    EXPECT_FALSE(themes[1].builtIn);
    // A missing themes folder is an error, not an empty list.
    EXPECT_THROW(listThemes(folder.path() / "missing"), fs::filesystem_error);
}

} // namespace
