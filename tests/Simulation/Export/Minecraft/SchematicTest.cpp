/*
 * Checks the way from a schematic file to blocks in a region. The first tests take the two
 * decoders alone, for packed integers and for block state keys. The next ones write files through
 * SchematicSource, or use stored ones, and compare what readSchematic returns or throws. The last
 * place templates made of such block lists into a Region and look at single blocks.
 */
#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Simulation/Export/Minecraft/Schematic.h"
#include "Simulation/Export/Minecraft/TreeTemplate.h"
#include "SchematicFiles.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace Simulation::Export::Minecraft;
using SchematicFiles::SchematicSource;

// The low seven bits come first: 0xAC 0x02 is 44 + 2 * 128 = 300. In the case ending in 0x7F, that
// byte is shifted by 28 and only its low four bits fit, giving 0xF0000000.
TEST(Varints, DecodeSevenBitsAByteUpToFiveBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<int32_t> values;
    };
    const std::vector<Case> cases = {
        {{0xAC, 0x02}, {300}},
        {{0x7F}, {127}},
        {{0x00, 0x01, 0x7F}, {0, 1, 127}},
        // The fifth byte ends a value whatever its top bit; bits past 31 are lost.
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x05}, {-1, 5}},
        {{0x80, 0x80, 0x80, 0x80, 0x7F}, {int32_t(0xF0000000u)}},
        // A value cut off by the end is kept as read so far.
        {{0x05, 0x81}, {5, 1}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readVarints(c.bytes), c.values) << c.bytes.size() << " bytes";
}

TEST(SchematicStateKeys, NameAndBracketedProperties) {
    EXPECT_EQ(parseStateKey("minecraft:oak_log"), BlockState("minecraft:oak_log", {}));
    EXPECT_EQ(parseStateKey("minecraft:oak_leaves[distance=1,persistent=true]"),
              BlockState("minecraft:oak_leaves", {{"distance", "1"}, {"persistent", "true"}}));
    // The last of a repeated property wins; a piece without "=" is skipped.
    EXPECT_EQ(parseStateKey("a:b[x=1,flag,x=2]"), BlockState("a:b", {{"x", "2"}}));
    // Empty brackets mean the same as none.
    EXPECT_EQ(parseStateKey("a:b[]"), BlockState("a:b", {}));
}

// Width 3 and length 2 make 6 blocks a layer, so index 7 = 1 * 6 + 0 * 3 + 1 is x 1, y 1, z 0. The
// offset {-1, 0, -1} moves it to {0, 1, -1}. The other 23 blocks are air and must not be in the
// result.
TEST(Schematic, BlocksRunXThenZThenYWithTheOffsetsAdded) {
    TempFolder folder;
    SchematicSource source;
    source.width = 3;
    source.height = 4;
    source.length = 2;
    source.palette = {{"minecraft:air", 0}, {"minecraft:oak_log[axis=y]", 1}};
    source.values.assign(24, 0);
    source.values[7] = 1;
    source.offset = {-1, 0, -1};
    const auto path = folder.path() / "one.schem";
    source.write(path);

    BlockRegistry registry;
    const auto blocks = readSchematic(registry, path);
    const int32_t log = registry.getId(BlockState("minecraft:oak_log", {{"axis", "y"}}));
    ASSERT_EQ(blocks, (std::vector<PlacedBlock>{{log, 0, 1, -1}}));

    // Without the metadata the position stays as counted, {1, 1, 0}.
    source.offset.reset();
    source.write(path);
    EXPECT_EQ(readSchematic(registry, path), (std::vector<PlacedBlock>{{log, 1, 1, 0}}));
}

// Files of an independent writer (npm prismarine-schematic, through
// readers/write-schematic.js) with the blocks it was given.
TEST(Schematic, FilesOfAnIndependentWriterGiveTheirBlocks) {
    const auto folder = std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "minecraft" / "schematics";
    for (const char* name : {"offsets", "tree"}) {
        BlockRegistry registry;
        auto blocks = readSchematic(registry, folder / (std::string(name) + ".schem"));
        std::vector<PlacedBlock> expected;
        std::ifstream lines(folder / (std::string(name) + ".txt"));
        PlacedBlock block{};
        std::string state;
        // Each entry is x, y, z and a state key, parted by white space, so a key can't contain
        // any.
        while (lines >> block.x >> block.y >> block.z >> state) {
            block.id = registry.getId(parseStateKey(state));
            expected.push_back(block);
        }
        // The reader and the text file may list blocks in different orders, so both are sorted by
        // position before they are compared.
        const auto order = [](const PlacedBlock& a, const PlacedBlock& b) {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        };
        std::sort(blocks.begin(), blocks.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        // Without this, a text file that failed to open would pass as long as the reader found no
        // blocks either.
        ASSERT_FALSE(expected.empty()) << name;
        EXPECT_EQ(blocks, expected) << name;
    }
}

// Air is told by its name, whatever properties follow it, and is dropped before it reaches the
// registry: the size must not change although air[foo=bar] is a state of its own.
TEST(Schematic, AirWithPropertiesIsSkippedAndOnlyAirGivesNothing) {
    TempFolder folder;
    SchematicSource source;
    source.width = 2;
    source.palette = {{"minecraft:air[foo=bar]", 0}, {"minecraft:air", 1}};
    source.values = {0, 1};
    source.write(folder.path() / "air.schem");
    BlockRegistry registry;
    const int32_t before = registry.size();
    const auto blocks = readSchematic(registry, folder.path() / "air.schem");
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(registry.size(), before);

    // A template with no blocks must still be placeable, and leaves the region as it was.
    Region region(registry, {0, 0}, 383);
    std::mt19937 random(1);
    TreeTemplate("air", blocks).place(region, {5, 10, 5}, random);
    EXPECT_EQ(region.chunkAt(0, 0).blockAt({5, 5}, 10), registry.getId(BlockState("minecraft:air")));
}

// The starting point is a valid file of two stones, and each case spoils one part of it. Two
// blocks are expected from 2 * 1 * 1, and two palette entries allow indices up to 1. The index -1
// is reported as 4294967295, its unsigned value.
TEST(Schematic, DamagedFilesAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*change)(SchematicSource&);
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"version 3", [](SchematicSource& s) { s.version = 3; }, "Unsupported schematic version - only version 2 supported"},
        {"no version", [](SchematicSource& s) { s.version.reset(); }, "Unsupported schematic version - only version 2 supported"},
        {"zero height", [](SchematicSource& s) { s.height = 0; }, "Invalid schematic dimensions"},
        {"no palette", [](SchematicSource& s) { s.palette.clear(); }, "Missing palette or block data"},
        {"no data", [](SchematicSource& s) { s.values.clear(); }, "Missing palette or block data"},
        {"short data", [](SchematicSource& s) { s.values.pop_back(); }, "Block data size 1 doesn't match expected size 2"},
        {"bad index", [](SchematicSource& s) { s.values[1] = 2; }, "Invalid palette index 2 (max 1)"},
        {"negative index", [](SchematicSource& s) { s.values[1] = -1; }, "Invalid palette index 4294967295 (max 1)"},
        {"two roots", [](SchematicSource& s) { s.extraRoot = true; }, "Invalid schematic file - should have one root tag"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        // A new source for each case, so one change can't leak into the next. The file itself is
        // overwritten every time.
        SchematicSource source;
        source.width = 2;
        source.palette = {{"minecraft:air", 0}, {"minecraft:stone", 1}};
        source.values = {1, 1};
        c.change(source);
        source.write(folder.path() / "bad.schem");
        BlockRegistry registry;
        try {
            readSchematic(registry, folder.path() / "bad.schem");
            // Records the failure but lets the loop go on to the remaining cases.
            ADD_FAILURE() << c.name << " was read";
        } catch (const Simulation::Export::FileNotImportable& error) {
            EXPECT_EQ(error.message, " could not be loaded: " + c.reason) << c.name;
        }
    }
}

// Three faults met before the reader's own checks, each with its own exception type: a width
// stored as an int where a short is read, a broken gzip stream and a file that doesn't exist.
TEST(Schematic, WrongTagTypesAndBadGzipFailBelowTheReader) {
    TempFolder folder;
    SchematicSource source;
    source.width = 1;
    source.palette = {{"minecraft:stone", 0}};
    source.values = {0};
    source.widthAsInt = true;
    source.write(folder.path() / "int.schem");
    BlockRegistry registry;
    EXPECT_THROW(readSchematic(registry, folder.path() / "int.schem"), ParseError);

    // Four bytes can't be a whole gzip file, whose header alone takes ten.
    Util::Serialisation::Buffer junk(4);
    junk.writeInt(0x1f8b0800);
    junk.save(folder.path() / "junk.schem");
    EXPECT_THROW(readSchematic(registry, folder.path() / "junk.schem"), Util::Serialisation::DecompressionException);
    EXPECT_THROW(readSchematic(registry, folder.path() / "missing.schem"), FileNotLoadable);
}

// The row covers columns 510 to 513 at level 3 + 1 = 4. The first two are the last columns of
// chunk 31; 512 and 513 lie outside and are dropped. The final check makes sure they don't wrap
// round to column 0.
TEST(TreeTemplates, ATemplateAcrossTheRegionBorderIsCut) {
    BlockRegistry registry;
    const int32_t log = registry.getId(BlockState("minecraft:oak_log"));
    std::vector<PlacedBlock> blocks;
    for (int x = 0; x < 4; ++x)
        blocks.push_back({log, x, 1, 0});
    Region region(registry, {0, 0}, 383);
    std::mt19937 random(1);
    TreeTemplate("row", blocks).place(region, {510, 3, 3}, random);
    EXPECT_EQ(region.chunkAt(31, 0).blockAt({14, 3}, 4), log);
    EXPECT_EQ(region.chunkAt(31, 0).blockAt({15, 3}, 4), log);
    EXPECT_EQ(region.chunkAt(0, 0).blockAt({0, 3}, 4), registry.getId(BlockState("minecraft:air")));
}

// Each member is a single block of a different kind, so the block found tells which member was
// placed.
TEST(TreeTemplates, ACollectionPlacesTheMemberOfTheDrawModuloItsSize) {
    BlockRegistry registry;
    std::vector<TreeTemplate> members;
    for (int i = 0; i < 3; ++i)
        members.emplace_back(std::to_string(i), std::vector<PlacedBlock>{{registry.getId(defaultBlockStates[size_t(8 + i)]), 0, 0, 0}});
    const CollectionTreeTemplate collection("three", members);
    std::mt19937 random(77);
    // Starts from the same seed and so foretells each draw. This holds only while a placement
    // takes exactly one number from the generator; one more and the two fall out of step.
    std::mt19937 replay(77);
    for (int placement = 0; placement < 12; ++placement) {
        // A new region each time, so a block from an earlier placement can't be mistaken for this
        // one.
        Region region(registry, {0, 0}, 383);
        collection.place(region, {1, 2, 1}, random);
        const size_t expected = replay() % 3;
        EXPECT_EQ(region.chunkAt(0, 0).blockAt({1, 1}, 2), members[expected].blocks[0].id) << placement;
    }
}

} // namespace
