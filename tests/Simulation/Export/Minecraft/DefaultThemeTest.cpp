/*
 * Checks the theme in the source tree and the kept fuzz inputs against the real readers. The theme
 * tests load it, ask for the definition behind each biome key and build its plant templates; one
 * hands the theme to a Node script and is skipped where the tools for it are missing. The fuzz
 * test reads whole files from disk: seeds must be read with content, kept crash inputs may also be
 * refused.
 */
#include "MinecraftSupport.h"

#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Export/Minecraft/BiomeKeys.h"
#include "Simulation/Export/Minecraft/Schematic.h"
#include "Simulation/Export/Minecraft/Theme.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace Simulation::Export::Minecraft;

// The repository root lies two folders above the fixtures. The next path builds on this one, so
// their order matters: constants in one file are initialised from top to bottom.
const fs::path sourceRoot = fs::path(DURNHOLT_TEST_FIXTURES).parent_path().parent_path();
const fs::path defaultTheme = sourceRoot / "assets" / "export" / "minecraft" / "default";
const fs::path fuzzInputs = fs::path(DURNHOLT_TEST_FIXTURES) / "fuzz";

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    // A folder that does not exist gives an empty list instead of an exception. The seeds are
    // therefore checked for being non-empty, while the regressions may be absent.
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    return files;
}

TEST(DefaultTheme, DefinesEveryBiomeAndBuildsEveryPlant) {
    Theme theme(defaultTheme);
    for (const char* key : {"forest", "taiga", "jungle", "oasis", "grasslands", "savanna", "mangrove_swamp",
                            "hot_desert", "swamp", "marsh", "nothing"})
        EXPECT_NO_THROW(theme.plants.biomeDefinition(key)) << key;
    BlockRegistry registry;
    theme.plants.buildTemplates(registry);
    // Every plant must end up with a template; a smaller count means that some were not built.
    EXPECT_EQ(theme.plants.templates.size(), theme.plants.plants.size());
    EXPECT_TRUE(theme.datapackFiles.empty());
}

TEST(DefaultTheme, EveryBiomeOfTheGameHasItsKey) {
    Theme theme(defaultTheme);
    // A biome added to the game without a matching theme key or definition fails here under its
    // own name.
    for (const auto& biome : Simulation::Data::Layers::BiomeIds::all)
        EXPECT_NO_THROW(theme.plants.biomeDefinition(std::string(themeKeyOf(biome.id)))) << biome.name;
}

TEST(DefaultTheme, NamesAreThoseOfTheTargetVersion) {
    if (const std::string missing = MinecraftSupport::missingReaders(); !missing.empty())
        GTEST_SKIP() << missing;
    // The result of `findNode` is dereferenced unchecked, so this has to stay behind the skip
    // above.
    const auto outcome = MinecraftSupport::runNode(*MinecraftSupport::findNode(),
                                                   MinecraftSupport::readersFolder() / "check-theme.js",
                                                   {defaultTheme.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

// The fuzz targets' seeds are whole files: read; inputs once crashed on are
// read or refused with the program's errors.
TEST(ThemeFuzzInputs, SeedsAreReadAndKeptCrashesRefused) {
    const auto schematics = filesIn(fuzzInputs / "SchematicRead" / "seeds");
    ASSERT_FALSE(schematics.empty());
    for (const auto& file : schematics) {
        BlockRegistry registry;
        EXPECT_FALSE(readSchematic(registry, file).empty()) << file;
    }
    for (const auto& file : filesIn(fuzzInputs / "SchematicRead" / "regressions")) {
        BlockRegistry registry;
        // Reading and refusing are both fine. A crash or an exception of another kind, such as one
        // from the standard library, still fails the test.
        try {
            readSchematic(registry, file);
        } catch (const ::Exception&) {
        }
    }
    const auto configs = filesIn(fuzzInputs / "PlantConfigRead" / "seeds");
    ASSERT_FALSE(configs.empty());
    for (const auto& file : configs) {
        PlantConfig plants("schematics");
        const auto root = Util::Serialisation::NBT::parseFile(file);
        // The cast is to a reference, so a root that is no compound throws and fails the test
        // instead of giving a null pointer.
        plants.read(dynamic_cast<const Util::Serialisation::NBT::TagCompound&>(*root));
        EXPECT_EQ(plants.biomes.size(), 11u) << file;
    }
}

} // namespace
