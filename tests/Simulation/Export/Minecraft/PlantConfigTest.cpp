/*
 * Drives the plant configuration from hand-built tag trees through its two stages: read() checks
 * the tree and numbers the plants, and buildTemplates() turns them into shapes that placePlant()
 * can set. Small builders keep the trees short, and failures are compared by their full message,
 * so rewording one breaks a test. Where plants need files, a temporary folder supplies the
 * schematics. The last test covers the map from columns to biomes, which works by chunk.
 */
#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Export/Minecraft/ChunkBiomeMap.h"
#include "Simulation/Export/Minecraft/PlantConfig.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "SchematicFiles.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Simulation::Export::Minecraft;
namespace NBT = Util::Serialisation::NBT;

const std::string prefix = "Parsing minecraft export config failed - ";

NBT::TagPtr text(const std::string& name, const std::string& value) {
    return std::make_unique<NBT::TagString>(name, value);
}

NBT::TagPtr compound(const std::string& name, std::vector<NBT::TagPtr> children = {}) {
    return std::make_unique<NBT::TagCompound>(name, std::move(children));
}

// Tags are held by unique_ptr and cannot be copied, which rules out a braced list for the vector.
// The fold pushes from left to right, so the children keep the order of the arguments, and
// pointers to different tag types may be mixed.
template <typename... T>
std::vector<NBT::TagPtr> list(T&&... tags) {
    std::vector<NBT::TagPtr> result;
    (result.push_back(std::forward<T>(tags)), ...);
    return result;
}

NBT::TagPtr choice(const std::string& name, float probability, const std::string& plant) {
    return compound(name, list(std::make_unique<NBT::TagFloat>("probability", probability), text("template", plant)));
}

// A root with a plant "oak" (one block) and a "forest" whose trees are given.
std::unique_ptr<NBT::TagCompound> config(std::vector<NBT::TagPtr> plants, std::vector<NBT::TagPtr> trees) {
    auto biome = compound("forest", list(compound("trees", std::move(trees)), text("minecraft_id", "minecraft:forest")));
    // "biomes" stands before "plants" although its trees name plants, so read() has to cope with
    // trees that come ahead of the plants they use.
    return std::make_unique<NBT::TagCompound>(
        "", list(compound("biomes", list(std::move(biome))), compound("plants", std::move(plants))));
}

// Gives the message, or "read" when nothing was thrown. An exception of another type is not caught
// and fails the test, so the type is checked as well.
std::string readFailure(const NBT::TagCompound& root) {
    PlantConfig plants("schematics");
    try {
        plants.read(root);
    } catch (const FileNotLoadable& error) {
        return error.message;
    }
    return "read";
}

TEST(PlantConfig, BadRootsAndEntriesFailInsideTheGuard) {
    auto three = config(list(compound("oak", list(text("single_block", "minecraft:oak_log")))), {});
    three->children.push_back(compound("extra"));
    EXPECT_EQ(readFailure(*three), " could not be loaded: " + prefix + "root should have two children");

    // "other" keeps the number of children at two, so the count check passes and the missing
    // biomes tag is what fails.
    const NBT::TagCompound noBiomes("", list(compound("plants"), compound("other")));
    // Here the phrase and the prefix are expected twice, unlike in the other cases, so a change in
    // how read() wraps its errors shows up here.
    EXPECT_EQ(readFailure(noBiomes),
              " could not be loaded: " + prefix + " could not be loaded: " + prefix + "no biomes tag under root");

    auto badKey = config(list(compound("oak", list(text("sapling", "x")))), {});
    EXPECT_EQ(readFailure(*badKey),
              " could not be loaded: " + prefix + "Plant oak does not have a schematic or single block defined");

    auto unknownPlant = config(list(compound("oak", list(text("single_block", "minecraft:oak_log")))),
                               list(choice("a", 0.5f, "birch")));
    EXPECT_EQ(readFailure(*unknownPlant), " could not be loaded: " + prefix + "Tree template birch not found in biome");

    // Built by hand because config() puts a minecraft_id into its biome.
    auto noBiomeName = std::make_unique<NBT::TagCompound>(
        "", list(compound("plants"), compound("biomes", list(compound("taiga", list(compound("trees")))))));
    EXPECT_EQ(readFailure(*noBiomeName), " could not be loaded: " + prefix + "Biome taiga missing minecraft_id");
}

TEST(PlantConfig, ChoicesAddUpAndTheFirstOfARepeatedNameWins) {
    // Ids follow the position in the list: oak gets 0, the second oak uses up 1, birch gets 2. The
    // two oaks name different blocks, so the block placed later shows which one was kept.
    auto root = config(list(compound("oak", list(text("single_block", "minecraft:oak_log"))),
                            compound("oak", list(text("single_block", "minecraft:spruce_log"))),
                            compound("birch", list(text("single_block", "minecraft:birch_log")))),
                       list(choice("a", 0.25f, "oak"), choice("b", 0.5f, "birch")));
    PlantConfig plants("schematics");
    plants.read(*root);
    ASSERT_EQ(plants.plants.size(), 2u);
    EXPECT_EQ(plants.plants.at("oak").id, 0);
    EXPECT_EQ(plants.plants.at("birch").id, 2);
    const auto& trees = plants.biomeDefinition("forest").trees;
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0].plantId, 0);
    EXPECT_FLOAT_EQ(trees[0].probability, 0.25f);
    EXPECT_EQ(trees[1].plantId, 2);
    // Probabilities are kept as a running sum: 0.25 for the first tree, then 0.25 + 0.5 = 0.75 for
    // the second.
    EXPECT_FLOAT_EQ(trees[1].probability, 0.75f);
    EXPECT_EQ(plants.biomeDefinition("forest").minecraftName, "minecraft:forest");

    BlockRegistry registry;
    plants.buildTemplates(registry);
    EXPECT_EQ(plants.templates.count(1), 0u); // the repeated name only used up an id
    Region region(registry, {0, 0}, 383);
    std::mt19937 random(1);
    plants.placePlant(region, 0, {3, 70, 4}, random);
    // The place is given as x, level, z but read back as column {x, z} and then level. The id must
    // come from the registry the templates were built with.
    EXPECT_EQ(region.chunkAt(0, 0).blockAt({3, 4}, 70), registry.getId(BlockState("minecraft:oak_log")));
    try {
        // Id 1 went to the repeated oak and has no template, so the call must throw; ADD_FAILURE
        // is reached only if it does not.
        plants.placePlant(region, 1, {3, 70, 4}, random);
        ADD_FAILURE();
    } catch (const Simulation::Export::ExportFailed& error) {
        EXPECT_EQ(error.message, "tree generator 1 missing");
    }
    try {
        plants.biomeDefinition("marsh");
        ADD_FAILURE();
    } catch (const Simulation::Export::ExportFailed& error) {
        EXPECT_EQ(error.message, "biome definition marsh missing");
    }
}

TEST(PlantConfig, TemplatesComeFromSchematicSingleBlockOrFolder) {
    TempFolder folder;
    const auto schematics = folder.path() / "schematics";
    std::filesystem::create_directories(schematics / "bushes");
    std::filesystem::create_directories(schematics / "old");
    SchematicFiles::SchematicSource source;
    // One state and one value make a shape of a single block, which the block count below relies
    // on.
    source.palette = {{"minecraft:oak_leaves[persistent=true]", 0}};
    source.values = {0};
    source.write(schematics / "tree.schem");
    source.write(schematics / "bushes" / "a.schem");
    source.write(schematics / "bushes" / "b.schem");
    // A file of another kind in the folder must be passed over, so "bushes" still yields two
    // members.
    std::ofstream(schematics / "bushes" / "notes.txt") << "not a shape";
    // The folder "old" holds a file, but not a .schem one, and is expected to fail as if it had no
    // shapes.
    source.write(schematics / "old" / "a.schematic");

    // The tag tree is gone once read() returns, so the configuration must have taken over
    // everything it needs from it.
    const auto plantsWith = [&](std::vector<NBT::TagPtr> keys) {
        PlantConfig plants(schematics);
        plants.read(*config(list(compound("p", std::move(keys))), {}));
        return plants;
    };
    BlockRegistry registry;
    {
        // The schematic wins over the others.
        auto plants = plantsWith(list(text("folder", "bushes"), text("single_block", "minecraft:dirt"),
                                      text("schematic", "tree.schem")));
        plants.buildTemplates(registry);
        EXPECT_EQ(plants.templates.at(0)->blocks.size(), 1u);
        // The count alone would not tell the schematic from the dirt block, as both are one block;
        // the id does. The schematic is also listed last, so it cannot win by position.
        EXPECT_EQ(plants.templates.at(0)->blocks[0].id,
                  registry.getId(BlockState("minecraft:oak_leaves", {{"persistent", "true"}})));
    }
    {
        auto plants = plantsWith(list(text("folder", "bushes")));
        plants.buildTemplates(registry);
        // The cast gives null for any other kind of template, and the assertion then stops the
        // test before the pointer is used.
        const auto* collection = dynamic_cast<const CollectionTreeTemplate*>(plants.templates.at(0).get());
        ASSERT_NE(collection, nullptr);
        EXPECT_EQ(collection->members.size(), 2u);
        EXPECT_EQ(collection->name, "p");
    }
    // The configuration is read outside the try block, so an error from read() would escape and
    // fail the test: missing files may be reported only by buildTemplates(). The broad exception
    // type takes in messages with and without the file part.
    const auto failure = [&](std::vector<NBT::TagPtr> keys) -> std::string {
        auto plants = plantsWith(std::move(keys));
        try {
            plants.buildTemplates(registry);
        } catch (const ::Exception& error) {
            return error.message;
        }
        return "built";
    };
    EXPECT_EQ(failure(list(text("folder", "old"))), (schematics / "old").string() + " could not be loaded: " +
                                                        "No .schematic files found in plant folder: " +
                                                        (schematics / "old").string());
    EXPECT_EQ(failure(list(text("folder", "none"))),
              (schematics / "none").string() + " could not be loaded: Plant folder not found: " +
                  (schematics / "none").string());
    EXPECT_EQ(failure(list(text("schematic", "gone.schem"))),
              (schematics / "gone.schem").string() + " could not be loaded: Plant schematic file not found: " +
                  (schematics / "gone.schem").string());
    // A plant with no keys passes read() and fails only here, whereas a plant with just an unknown
    // key is already refused by read().
    EXPECT_EQ(failure({}), "Plant definition p has no generator");
}

TEST(ChunkBiomeMap, IndexHoldsAndTheFirstRecordStays) {
    // The index is chunk x plus 32 times chunk z: column 16, 32 is chunk 1, 2 and gives 1 + 2 * 32
    // = 65. Columns outside the region go to the nearest edge chunk, so -40 counts as chunk 0 and
    // 600, which would be chunk 37, as chunk 31.
    const std::vector<std::tuple<int, int, int>> cases = {
        {0, 0, 0}, {511, 511, 1023}, {16, 32, 65}, {-40, 0, 0}, {0, -16, 0}, {600, 600, 1023}, {15, 15, 0}};
    for (const auto& [x, z, index] : cases)
        EXPECT_EQ(ChunkBiomeMap::chunkIndex(x, z), index) << x << "," << z;

    BiomeDefinition forest{{}, {}, "forest", "minecraft:forest"};
    BiomeDefinition taiga{{}, {}, "taiga", "minecraft:taiga"};
    ChunkBiomeMap map;
    map.set({16, 32}, forest);
    // Column 17, 33 lies in the same chunk as 16, 32, so this second record must change nothing.
    map.set({17, 33}, taiga);
    // Compares addresses: the map hands back the very object it was given, so a definition must
    // outlive the map. Column 31, 47 is the far corner of chunk 1, 2.
    EXPECT_EQ(&map.get({31, 47}), &forest);
    try {
        // Chunk 0 was not set, and a lookup there must throw instead of returning some default
        // biome.
        map.get({0, 0});
        ADD_FAILURE();
    } catch (const Simulation::Export::ExportFailed& error) {
        EXPECT_EQ(error.message, "biome missing");
    }
}

} // namespace
