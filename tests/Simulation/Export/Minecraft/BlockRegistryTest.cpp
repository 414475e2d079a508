/*
 * Pins how block states are numbered and how they turn into NBT and back. A fresh registry starts
 * with a fixed set of states; `getId` and `getState` only look up and throw on a miss, while
 * `getOrAdd` hands out the next free id. The tests build each registry anew because added states
 * take up ids. The later tests need no registry: they check that `toTag` and `fromTag` agree on
 * which properties are written and how odd input is read.
 */
#include "MinecraftSupport.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Util/Serialisation/NBT/Cast.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace NBT = Util::Serialisation::NBT;
using namespace Simulation::Export::Minecraft;
using Simulation::Export::FileNotImportable;

TEST(BlockRegistry, DefaultStatesHaveFixedIds) {
    const BlockRegistry registry;
    // The chunk tests use several of these ids as plain constants, so a default state inserted in
    // the middle would shift them. The last id is 16, which makes the size 17.
    const std::pair<const char*, int32_t> cases[] = {
        {"minecraft:dirt", 0},      {"minecraft:air", 1},         {"minecraft:stone", 2},
        {"minecraft:water", 6},     {"minecraft:bedrock", 7},     {"minecraft:deepslate", 10},
        {"minecraft:snow_block", 15}, {"minecraft:snow", 16},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(registry.getId(BlockState(name)), id) << name;
    EXPECT_EQ(registry.size(), 17);
    // Water built from its name alone is found at id 6 above because that constructor fills in
    // level 0.
    EXPECT_EQ(registry.getState(6).properties, (std::map<std::string, std::string>{{"level", "0"}}));
}

TEST(BlockRegistry, UnknownStatesAndIdsAreRefusedByName) {
    const BlockRegistry registry;
    // Water with an explicitly empty property set is not the default water, which carries a level,
    // so its lookup misses. Id 17 is one past the last default state and -1 lies below the first.
    const struct {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { registry.getId(BlockState("minecraft:water", {})); }, "Block not found in registry: minecraft:water"},
        {[&] { registry.getId(BlockState("minecraft:stone_bricks")); },
         "Block not found in registry: minecraft:stone_bricks"},
        {[&] { registry.getState(17); }, "Block id not found in registry: 17"},
        {[&] { registry.getState(-1); }, "Block id not found in registry: -1"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(BlockRegistry, NewStatesGetTheNextIdOnce) {
    BlockRegistry registry;
    const BlockState log("minecraft:oak_log", {{"axis", "y"}});
    EXPECT_EQ(registry.getOrAdd(log), 17);
    EXPECT_EQ(registry.getOrAdd(log), 17);
    // Another property value makes another state, so this one takes 18; air is already known and
    // keeps 1.
    EXPECT_EQ(registry.getOrAdd(BlockState("minecraft:oak_log", {{"axis", "x"}})), 18);
    EXPECT_EQ(registry.getOrAdd(BlockState("minecraft:air")), 1);
    EXPECT_EQ(registry.getState(17), log);
    EXPECT_EQ(registry.getId(log), 17);
}

TEST(BlockRegistry, PropertiesAreOneSetWrittenInNameOrder) {
    BlockState first("minecraft:oak_stairs");
    first.properties["half"] = "top";
    first.properties["facing"] = "east";
    BlockState second("minecraft:oak_stairs");
    second.properties["facing"] = "east";
    second.properties["half"] = "top";
    EXPECT_EQ(first, second);
    // Equal states must hash equally, or a hash lookup could miss a state that is already stored.
    EXPECT_EQ(BlockStateHash()(first), BlockStateHash()(second));
    BlockRegistry registry;
    EXPECT_EQ(registry.getOrAdd(first), registry.getOrAdd(second));

    const auto tag = first.toTag();
    EXPECT_EQ(tag->name, "");
    EXPECT_EQ(MinecraftSupport::childNames(*tag), (std::vector<std::string>{"Name", "Properties"}));
    const auto& properties = NBT::cast<NBT::TagCompound>(MinecraftSupport::child(*tag, "Properties"));
    EXPECT_EQ(MinecraftSupport::childNames(properties), (std::vector<std::string>{"facing", "half"}));
    EXPECT_EQ(BlockState::fromTag(*tag), first);
}

TEST(BlockRegistry, StatesWithoutPropertiesWriteOnlyTheName) {
    const auto tag = BlockState("minecraft:stone").toTag();
    EXPECT_EQ(MinecraftSupport::childNames(*tag), std::vector<std::string>{"Name"});
    // The level filled in by the constructor is written out like one given explicitly.
    const auto water = BlockState("minecraft:water").toTag();
    const auto& properties = NBT::cast<NBT::TagCompound>(MinecraftSupport::child(*water, "Properties"));
    EXPECT_EQ(NBT::cast<NBT::TagString>(MinecraftSupport::child(properties, "level")).value, "0");
}

TEST(BlockRegistry, ReadingAStateKeepsTheFirstOfARepeatedProperty) {
    NBT::TagCompound tag("");
    tag.children.push_back(std::make_unique<NBT::TagString>("Name", "minecraft:oak_log"));
    auto properties = std::make_unique<NBT::TagCompound>("Properties");
    // Children are a vector, so two may share a name; y comes first and wins over x. The unknown
    // integer added below is skipped.
    properties->children.push_back(std::make_unique<NBT::TagString>("axis", "y"));
    properties->children.push_back(std::make_unique<NBT::TagString>("axis", "x"));
    tag.children.push_back(std::move(properties));
    tag.children.push_back(std::make_unique<NBT::TagInt>("Unknown", 4));
    EXPECT_EQ(BlockState::fromTag(tag), BlockState("minecraft:oak_log", {{"axis", "y"}}));
    // A compound without a name yields a state with an empty name instead of an error.
    EXPECT_EQ(BlockState::fromTag(NBT::TagCompound("")).name, "");
}

TEST(BlockRegistry, WronglyShapedStatesAreRefused) {
    try {
        BlockState::fromTag(NBT::TagString("", "minecraft:stone"));
        ADD_FAILURE();
    } catch (const FileNotImportable& error) {
        EXPECT_EQ(std::string(error.what()), " could not be loaded: Wrong tag type for block");
    }
    // A compound whose child has the wrong type raises a ParseError, while the wrong outer type
    // above raises a FileNotImportable.
    NBT::TagCompound numberName("");
    numberName.children.push_back(std::make_unique<NBT::TagInt>("Name", 3));
    EXPECT_THROW(BlockState::fromTag(numberName), ParseError);
    NBT::TagCompound numberProperty("");
    auto properties = std::make_unique<NBT::TagCompound>("Properties");
    properties->children.push_back(std::make_unique<NBT::TagByte>("level", 0));
    numberProperty.children.push_back(std::move(properties));
    EXPECT_THROW(BlockState::fromTag(numberProperty), ParseError);
}

} // namespace
