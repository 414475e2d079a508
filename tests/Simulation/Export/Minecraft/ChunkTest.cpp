/*
 * Checks chunks from block placement to file bytes and back. Blocks are set by column and level,
 * with level 0 at the chunk's bottom; each section of 16 levels keeps a palette of registry ids
 * and, once it holds more than one, a position per block. `toTag` turns this into an NBT tree,
 * `Chunk::fromTag` reads such a tree through a registry that may number states differently, and
 * `ChunkWriter` must produce the tree's bytes directly. Broken trees are made by building a good
 * one and swapping a single part.
 */
#include "MinecraftSupport.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Chunk.h"
#include "Simulation/Export/Minecraft/ChunkWriter.h"
#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Simulation/Export/Minecraft/RegionArena.h"
#include "Simulation/Export/Minecraft/Packing.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

namespace {

namespace NBT = Util::Serialisation::NBT;
using namespace Simulation::Export::Minecraft;
using namespace MinecraftSupport;
using Simulation::Export::FileNotImportable;

// These must match the ids a fresh registry gives its default states, since the tests pass them to
// chunks without looking them up.
constexpr int32_t dirt = 0, air = 1, stone = 2, sand = 5, water = 6, snow = 16;

const NBT::TagCompound& compoundChild(const NBT::TagComposite& parent, const std::string& name) {
    return NBT::cast<NBT::TagCompound>(child(parent, name));
}

std::set<int32_t> levelsHolding(const Chunk& chunk, glm::ivec2 column, int32_t id) {
    std::set<int32_t> levels;
    // The top is the highest level itself, not a count, so the loop includes it: a top of 383
    // means 384 levels.
    for (int32_t level = 0; level <= chunk.top; ++level)
        if (chunk.blockAt(column, level) == id)
            levels.insert(level);
    return levels;
}

TEST(Chunk, NewChunkWritesEveryFieldInOrder) {
    const BlockRegistry registry;
    const Chunk chunk(registry, 3, -4, -7, 383);
    // Levels 0 to 383 fill 384 / 16 = 24 sections.
    ASSERT_EQ(chunk.sections.size(), 24u);
    const auto tag = chunk.toTag();
    EXPECT_EQ(tag->name, "");
    EXPECT_EQ(childNames(*tag),
              (std::vector<std::string>{"xPos", "yPos", "zPos", "DataVersion", "InhabitedTime", "LastUpdate",
                                        "isLightOn", "Status", "Heightmaps", "structures", "PostProcessing",
                                        "block_entities", "fluid_ticks", "block_ticks", "sections"}));
    EXPECT_EQ(NBT::cast<NBT::TagInt>(child(*tag, "zPos")).value, -7);
    EXPECT_EQ(NBT::cast<NBT::TagInt>(child(*tag, "DataVersion")).value, 3578);
    EXPECT_EQ(NBT::cast<NBT::TagLong>(child(*tag, "LastUpdate")).value, 1710915388);
    EXPECT_EQ(NBT::cast<NBT::TagByte>(child(*tag, "isLightOn")).value, 1);
    EXPECT_EQ(NBT::cast<NBT::TagString>(child(*tag, "Status")).value, "minecraft:full");
    EXPECT_TRUE(compoundChild(*tag, "Heightmaps").children.empty());
    EXPECT_EQ(childNames(compoundChild(*tag, "structures")), (std::vector<std::string>{"References", "starts"}));

    const auto& postProcessing = NBT::cast<NBT::TagList>(child(*tag, "PostProcessing"));
    EXPECT_EQ(postProcessing.elementTypeId, NBT::TagListId);
    ASSERT_EQ(postProcessing.children.size(), 24u);
    for (const auto& element : postProcessing.children) {
        EXPECT_EQ(NBT::cast<NBT::TagList>(*element).elementTypeId, NBT::TagListId);
        EXPECT_TRUE(NBT::cast<NBT::TagList>(*element).children.empty());
    }
    // These empty lists carry the end tag as their element type, whereas the empty sections list
    // below still says compound. The bytes differ although both lists are empty.
    for (const char* name : {"block_entities", "fluid_ticks", "block_ticks"})
        EXPECT_EQ(NBT::cast<NBT::TagList>(child(*tag, name)).elementTypeId, NBT::TagEndId) << name;

    // Air throughout: the game takes a section it does not find for air, so
    // none is written.
    const auto& sections = NBT::cast<NBT::TagList>(child(*tag, "sections"));
    EXPECT_EQ(sections.elementTypeId, NBT::TagCompoundId);
    EXPECT_TRUE(sections.children.empty());
    EXPECT_TRUE(chunk.isEmpty());
    // The sections exist in memory even though the chunk's tree leaves them out, so each can be
    // turned into a tag on its own. With one palette entry a block needs no bits to name it, hence
    // a palette without data. The lowest section has Y -4, as given to the constructor.
    for (size_t k = 0; k < 24; ++k) {
        const auto section = chunk.sections[k].toTag();
        EXPECT_EQ(childNames(*section), (std::vector<std::string>{"Y", "block_states", "biomes", "SkyLight"}));
        EXPECT_EQ(NBT::cast<NBT::TagByte>(child(*section, "Y")).value, int(k) - 4);
        const auto& blocks = compoundChild(*section, "block_states");
        EXPECT_EQ(childNames(blocks), std::vector<std::string>{"palette"});
        const auto& palette = NBT::cast<NBT::TagList>(child(blocks, "palette"));
        ASSERT_EQ(palette.children.size(), 1u);
        EXPECT_EQ(BlockState::fromTag(*palette.children[0]), BlockState("minecraft:air"));
        const auto& biomes = compoundChild(*section, "biomes");
        EXPECT_EQ(childNames(biomes), std::vector<std::string>{"palette"});
        EXPECT_EQ(NBT::cast<NBT::TagString>(*NBT::cast<NBT::TagList>(child(biomes, "palette")).children[0]).value,
                  "jungle");
    }
    // Sky light as it reaches the file: a plain byte array of 2048 × 0xFF.
    const auto reread = parseOne(bytesOf(*chunk.sections[0].toTag()));
    const auto& skyLight = NBT::cast<NBT::TagByteArray>(child(NBT::cast<NBT::TagCompound>(*reread), "SkyLight"));
    EXPECT_EQ(skyLight.value, std::vector<uint8_t>(2048, 0xFF));
}

TEST(Chunk, SectionCountFollowsTheTop) {
    const BlockRegistry registry;
    // The count is top / 16 + 1: 15 still fits one section and 16 opens a second. With the lowest
    // section at -4 the last lies at count - 5, so a top of 2031 gives 127 sections ending at Y
    // 122, within the signed byte Y is written as.
    for (const auto& [top, count] : std::vector<std::pair<int32_t, size_t>>{{383, 24}, {15, 1}, {16, 2}, {2031, 127}}) {
        const Chunk chunk(registry, 0, -4, 0, top);
        EXPECT_EQ(chunk.sections.size(), count) << top;
        EXPECT_EQ(chunk.sections.back().y, int(count) - 5) << top;
    }
}

TEST(Chunk, SetBlocksKeepsToTheChunkAndTouchesOnlyItsSections) {
    const BlockRegistry registry;
    // Both ends of a range are inclusive and are cut to the chunk: -3..2 becomes 0..2 and 380..400
    // becomes 380..383. A reversed range or one wholly below level 0 sets nothing. The range
    // 10..20 crosses the border at 16 and so touches sections 0 and 1.
    const struct {
        int32_t from, to;
        std::set<int32_t> stone;
        std::set<size_t> touched;
    } cases[] = {
        {-3, 2, {0, 1, 2}, {0}},
        {5, 4, {}, {}},
        {10, 20, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {0, 1}},
        {380, 400, {380, 381, 382, 383}, {23}},
        {-10, -1, {}, {}},
    };
    for (const auto& c : cases) {
        Chunk chunk(registry, 0, -4, 0, 383);
        chunk.setBlocks({4, 9}, c.from, c.to, stone);
        EXPECT_EQ(levelsHolding(chunk, {4, 9}, stone), c.stone) << c.from << ".." << c.to;
        EXPECT_TRUE(levelsHolding(chunk, {5, 9}, stone).empty());
        for (size_t k = 0; k < chunk.sections.size(); ++k) {
            const auto& blocks = chunk.sections[k].blocks;
            const bool touched = c.touched.count(k) > 0;
            // A new state is added behind the air a section starts with, so air keeps position 0
            // and stone gets 1.
            const std::vector<int32_t> palette = touched ? std::vector<int32_t>{air, stone} : std::vector<int32_t>{air};
            EXPECT_EQ(std::vector<int32_t>(blocks.palette.begin(), blocks.palette.end()), palette)
                << c.from << ".." << c.to << " section " << k;
            // A section with a single state stores no positions; they appear with the second
            // state. Untouched sections must not pay for them.
            EXPECT_EQ(blocks.indexBytes() > 0, touched) << c.from << ".." << c.to << " section " << k;
        }
    }
}

TEST(Chunk, ReplaceLowestCoversTheLowestBlockOfEveryRun) {
    const BlockRegistry registry;
    // A run is a stretch of the wanted block in one column, and only its lowest block changes. The
    // cave has its own run, so 30 is covered as well as 71. Level 0 counts as a start with nothing
    // below it.
    const struct {
        const char* name;
        std::function<void(Chunk&)> build;
        std::set<int32_t> snowed;
    } cases[] = {
        {"ground to 70", [](Chunk& c) { c.setBlocks({2, 3}, 0, 70, dirt); }, {71}},
        {"air at level 0", [](Chunk&) {}, {0}},
        {"cave 30 to 35",
         [](Chunk& c) {
             c.setBlocks({2, 3}, 0, 70, dirt);
             c.setBlocks({2, 3}, 30, 35, air);
         },
         {30, 71}},
        {"ground to the top", [](Chunk& c) { c.setBlocks({2, 3}, 0, 383, dirt); }, {}},
        {"air run across a section border",
         [](Chunk& c) {
             c.setBlocks({2, 3}, 0, 383, dirt);
             // Levels 15 to 17 are one run although 16 begins a new section. A search that started
             // afresh in each section would also cover 16.
             c.setBlocks({2, 3}, 15, 17, air);
         },
         {15}},
    };
    for (const auto& c : cases) {
        Chunk chunk(registry, 0, -4, 0, 383);
        c.build(chunk);
        chunk.replaceLowest({2, 3}, air, snow);
        EXPECT_EQ(levelsHolding(chunk, {2, 3}, snow), c.snowed) << c.name;
        EXPECT_TRUE(levelsHolding(chunk, {3, 3}, snow).empty()) << c.name;
    }
}

TEST(Chunk, SetBiomeRenamesEverySection) {
    const BlockRegistry registry;
    Chunk chunk(registry, 0, -4, 0, 47);
    // The new name takes the place of the old ones in all three sections rather than joining them.
    chunk.setBiome("minecraft:snowy_plains");
    for (const auto& section : chunk.sections)
        EXPECT_EQ(std::vector<std::string>(section.biomes.names.begin(), section.biomes.names.end()),
                  std::vector<std::string>{"minecraft:snowy_plains"});
}

TEST(Packing, EntriesNeverSpanTwoLongs) {
    // The first entry sits in the lowest bits: 1 + (2 << 5) + (3 << 10) = 1 + 64 + 3072 = 3137.
    EXPECT_EQ(packLongs({1, 2, 3}, 5), std::vector<int64_t>{1 | 2 << 5 | 3 << 10});
    const std::vector<int32_t> twelve(12, 31);
    // Twelve entries of 5 bits use 60 of the 64 bits. The four left over are too few for a
    // thirteenth, which opens a second long.
    EXPECT_EQ(packLongs(twelve, 5), std::vector<int64_t>{(int64_t(1) << 60) - 1});
    EXPECT_EQ(packLongs(std::vector<int32_t>(13, 31), 5).size(), 2u);
    // Only the low 9 bits of an entry are kept. Without that cut the sign bits of -1 would spill
    // over every later entry in the long.
    EXPECT_EQ(packLongs({-1}, 9), std::vector<int64_t>{511});
    // Seven 9-bit entries fit a long, and 256 / 7 rounds up to 37.
    EXPECT_EQ(packLongs(std::vector<int32_t>(256, 5), 9).size(), 37u);
    EXPECT_EQ(unpackLongs({-1}, 32), (std::vector<int32_t>{-1, -1}));

    // The width is what the highest position needs, so 16 states use positions 0 to 15 in 4 bits
    // and the 17th asks for a fifth. None or one needs no bits.
    const std::pair<size_t, int> widths[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {16, 4}, {17, 5}, {4096, 12}};
    for (const auto& [n, bits] : widths)
        EXPECT_EQ(bitsFor(n), bits) << n;
    // Block positions take at least 4 bits, even where two states would do with one.
    EXPECT_EQ(blockBitsFor(2), 4);
    EXPECT_EQ(blockBitsFor(17), 5);
}

// Past 256 states a section's positions no longer fit a byte each.
TEST(Packing, SectionsOfManyStatesWriteTheirLongsAndReadBackEqual) {
    // The longs follow from whole entries per long: 16 at 4 bits, 12 at 5, 8 at 8 and 7 at 9. So
    // 17 states need 4096 / 12, rounded up to 342, and 257 states need 4096 / 7, rounded up to
    // 586.
    const std::vector<std::tuple<int, size_t, int>> cases = {{16, 256, 4}, {17, 342, 5}, {256, 512, 8}, {257, 586, 9}};
    for (const auto& [states, longs, bits] : cases) {
        BlockRegistry registry;
        // The registry starts with 17 states, so the cases of 16 and 17 add none; for 16 the ids
        // in use are just 0 to 15. Taking the name from the current size keeps the names distinct.
        while (registry.size() < states)
            registry.getOrAdd(BlockState("test:block_" + std::to_string(registry.size())));
        Chunk chunk(registry, 0, -4, 0, 383);
        // The factor 7 shares no divisor with any of the four state counts, so the ids run through
        // all states, and the level shifts the pattern from layer to layer. The capture is renamed
        // from itself because C++17 does not let a lambda capture a structured binding directly.
        const auto idOf = [states = states](int index) { return (index * 7 + index / 256) % states; };
        for (int index = 0; index < 4096; ++index) {
            // Positions run along x first, then z, then level, so index 273 is x 1, z 1, level 1.
            const int x = index % 16, z = index / 16 % 16, level = index / 256;
            chunk.setBlocks({x, z}, level, level, idOf(index));
        }
        for (int index = 0; index < 4096; ++index)
            ASSERT_EQ(chunk.blockAt({index % 16, index / 16 % 16}, index / 256), idOf(index)) << states << " " << index;
        const auto tag = chunk.sections[0].toTag();
        const auto& blocks = NBT::cast<NBT::TagCompound>(child(*tag, "block_states"));
        const auto& data = NBT::cast<NBT::TagLongArray>(child(blocks, "data"));
        ASSERT_EQ(data.value.size(), longs) << states;
        // The last long's unused entries stay zero.
        const int inLastLong = 4096 - int(longs - 1) * (64 / bits);
        // For 17 states 341 full longs hold 4092 blocks, leaving 4 entries or 20 bits in the last.
        // At 4 and 8 bits the last long is full, and shifting by 64 would be undefined, hence the
        // condition.
        if (inLastLong * bits < 64) {
            EXPECT_EQ(uint64_t(data.value.back()) >> (inLastLong * bits), 0u) << states;
        }

        BlockRegistry other;
        const auto reread = Section::fromTag(*parseOne(bytesOf(*tag)), other);
        ASSERT_EQ(reread.blocks.palette.size(), size_t(states));
        // Palette positions are compared, not ids, because the second registry numbers the test
        // states by its own order of arrival.
        for (int index = 0; index < 4096; ++index)
            ASSERT_EQ(reread.blocks.positionAt(index), chunk.sections[0].blocks.positionAt(index)) << index;
    }
}

// A chunk tree with one part swapped for something else.
std::unique_ptr<NBT::TagCompound> chunkTreeWith(const std::function<void(NBT::TagCompound& firstSection)>& change) {
    static const BlockRegistry registry;
    Chunk chunk(registry, 0, -4, 0, 31);
    // Stone puts section 0 into the tree. In a chunk of nothing but air no section would be
    // written, and `children[0]` below would not exist. It also gives that section a palette of
    // two, air and stone.
    chunk.setBlocks({0, 0}, 0, 3, stone);
    auto tag = chunk.toTag();
    auto& sections = NBT::cast<NBT::TagList>(child(*tag, "sections"));
    change(NBT::cast<NBT::TagCompound>(*sections.children[0]));
    return tag;
}

void replaceChild(NBT::TagCompound& parent, NBT::TagPtr replacement) {
    for (auto& tag : parent.children)
        if (tag->name == replacement->name) {
            // The old child is destroyed and the new one takes its place, so the order of children
            // stays. The return must follow at once: `replacement` is now empty, and the loop's
            // next comparison would read through it.
            tag = std::move(replacement);
            return;
        }
    // With no child of that name the tag is added at the end, so the helper can also bring in a
    // part that was absent.
    parent.children.push_back(std::move(replacement));
}

NBT::TagCompound& compoundChildOf(NBT::TagCompound& parent, const std::string& name) {
    return NBT::cast<NBT::TagCompound>(child(parent, name));
}

TEST(Chunk, WronglyShapedTreesAreRefusedWithTheirReason) {
    const struct {
        const char* reason;
        std::function<NBT::TagPtr()> tree;
    } cases[] = {
        {"Wrong tag type for chunk", [] { return std::make_unique<NBT::TagList>(std::vector<NBT::TagPtr>{}, "", 10); }},
        {"Wrong tag type for section",
         [] {
             auto tag = chunkTreeWith([](NBT::TagCompound&) {});
             std::vector<NBT::TagPtr> ints;
             ints.push_back(std::make_unique<NBT::TagInt>("", 1));
             replaceChild(*tag, std::make_unique<NBT::TagList>(std::move(ints), "sections", NBT::TagIntId));
             return tag;
         }},
        {"Wrong tag type for block states",
         [] { return chunkTreeWith([](NBT::TagCompound& s) { replaceChild(s, std::make_unique<NBT::TagInt>("block_states", 0)); }); }},
        {"Wrong tag type for block palette",
         [] {
             return chunkTreeWith([](NBT::TagCompound& s) {
                 replaceChild(compoundChildOf(s, "block_states"), std::make_unique<NBT::TagString>("palette", "stone"));
             });
         }},
        {"Wrong tag type for block",
         [] {
             return chunkTreeWith([](NBT::TagCompound& s) {
                 std::vector<NBT::TagPtr> names;
                 names.push_back(std::make_unique<NBT::TagString>("", "minecraft:stone"));
                 replaceChild(compoundChildOf(s, "block_states"),
                              std::make_unique<NBT::TagList>(std::move(names), "palette", NBT::TagStringId));
             });
         }},
        {"Wrong tag type for biomes",
         [] { return chunkTreeWith([](NBT::TagCompound& s) { replaceChild(s, std::make_unique<NBT::TagString>("biomes", "x")); }); }},
        {"Expected 4096 blocks in section but found 256",
         [] {
             // Two states are stored at 4 bits, 16 to a long, so 16 longs hold only 256 blocks
             // where 256 longs are needed.
             return chunkTreeWith([](NBT::TagCompound& s) {
                 replaceChild(compoundChildOf(s, "block_states"),
                              std::make_unique<NBT::TagLongArray>("data", std::vector<int64_t>(16, 0)));
             });
         }},
        {"Block palette position 3 outside a palette of 2",
         [] {
             // The length is right this time. Each long of value 3 holds position 3 in its first
             // entry and 0 in the others, while a palette of two allows only 0 and 1.
             return chunkTreeWith([](NBT::TagCompound& s) {
                 replaceChild(compoundChildOf(s, "block_states"),
                              std::make_unique<NBT::TagLongArray>("data", std::vector<int64_t>(256, 3)));
             });
         }},
        {"chunk holds more sections than a world is high",
         [] {
             auto tag = chunkTreeWith([](NBT::TagCompound&) {});
             std::vector<NBT::TagPtr> empties;
             // The loop runs up to and including the limit, which gives one section too many.
             for (size_t i = 0; i <= Chunk::maxSections; ++i)
                 empties.push_back(std::make_unique<NBT::TagCompound>(""));
             replaceChild(*tag, std::make_unique<NBT::TagList>(std::move(empties), "sections", NBT::TagCompoundId));
             return tag;
         }},
        {"Wrong tag type for height maps",
         [] {
             auto tag = chunkTreeWith([](NBT::TagCompound&) {});
             replaceChild(*tag, std::make_unique<NBT::TagInt>("Heightmaps", 1));
             return tag;
         }},
    };
    for (const auto& c : cases) {
        // Every case reads into its own registry, so states added before a refusal cannot reach
        // the next case.
        BlockRegistry registry;
        try {
            Chunk::fromTag(*c.tree(), registry);
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const FileNotImportable& error) {
            EXPECT_EQ(std::string(error.what()), std::string(" could not be loaded: ") + c.reason);
        }
    }
}

TEST(Chunk, KnownChildOfTheWrongTypeIsAParseError) {
    auto tag = chunkTreeWith([](NBT::TagCompound&) {});
    // A long stands where an integer belongs. Unlike the wrong shapes above, this is reported as a
    // ParseError that names the child; only that part of the message is checked.
    replaceChild(*tag, std::make_unique<NBT::TagLong>("xPos", 1));
    BlockRegistry registry;
    try {
        Chunk::fromTag(*tag, registry);
        ADD_FAILURE();
    } catch (const ParseError& error) {
        EXPECT_NE(std::string(error.what()).find("Expected xPos to be"), std::string::npos) << error.what();
    }
}

TEST(Chunk, ReadingKeepsTheModelledTree) {
    BlockRegistry registry;
    Chunk chunk(registry, -33, -4, 70, 383);
    // This state gets id 17 here but 18 in the second registry, where birch is added first.
    // Reading must therefore go by name and properties, not by number.
    const int32_t log = registry.getOrAdd(BlockState("minecraft:oak_log", {{"axis", "z"}}));
    chunk.setBlocks({1, 2}, 0, 90, stone);
    chunk.setBlocks({1, 2}, 91, 95, log);
    // Stone and log end at level 95, so the snow lies at 96.
    chunk.replaceLowest({1, 2}, air, snow);
    chunk.setBiome("minecraft:forest");
    chunk.sections[3].blockLight.assign(2048, 0x11);
    chunk.heightmaps.maps[4].assign(256, 96);
    const auto bytes = bytesOf(*chunk.toTag());

    BlockRegistry other;
    other.getOrAdd(BlockState("minecraft:birch_log"));
    const Chunk reread = Chunk::fromTag(*parseOne(bytes), other);
    EXPECT_EQ(reread.xPos, -33);
    EXPECT_EQ(reread.zPos, 70);
    EXPECT_EQ(reread.blockAt({1, 2}, 93), other.getId(BlockState("minecraft:oak_log", {{"axis", "z"}})));
    // 37 longs of 7 heights: the last long's 3 unused entries read as 0.
    auto heights = std::vector<int32_t>(256, 96);
    // The padding is kept when read, and 259 heights fill exactly 37 longs of 7, so writing them
    // again gives the same longs. The byte comparison at the end relies on that.
    heights.resize(259, 0);
    EXPECT_EQ(reread.heightmaps.maps[4], heights);
    // Equal bytes cover what the single checks above leave out, such as block light and biome
    // names.
    EXPECT_EQ(bytesOf(*reread.toTag()), bytes);
}

// The region writer writes chunk bytes without the tree; they must be the
// tree's bytes, for every part a chunk can hold. One writer for all cases, as
// a region keeps one from chunk to chunk.
TEST(ChunkWriter, WritesTheTreesBytes) {
    BlockRegistry registry;
    const int32_t log = registry.getOrAdd(BlockState("minecraft:oak_log", {{"axis", "z"}}));
    // Ids up to 299 let one section hold more than 256 states.
    BlockRegistry manyStates;
    while (manyStates.size() < 300)
        manyStates.getOrAdd(BlockState("test:block_" + std::to_string(manyStates.size())));
    // All chunks below are given this arena, which is declared ahead of them and so outlives each.
    RegionArena arena;
    const struct {
        const char* name;
        const BlockRegistry* registry;
        int32_t top;
        std::function<void(Chunk&)> build;
    } cases[] = {
        {"new chunk", &registry, 383, [](Chunk&) {}},
        {"one section", &registry, 15, [](Chunk&) {}},
        {"strata, snow, a state with properties, a biome", &registry, 383,
         [log](Chunk& c) {
             c.setBlocks({1, 2}, 0, 90, stone);
             c.setBlocks({1, 2}, 91, 95, log);
             c.replaceLowest({1, 2}, air, snow);
             c.setBiome("minecraft:forest");
         }},
        {"block light, height maps, several biomes", &registry, 47,
         [](Chunk& c) {
             c.setBlocks({0, 0}, 0, 3, dirt);
             c.sections[1].blockLight.assign(2048, 0x21);
             c.heightmaps.maps[0].assign(256, 70);
             c.heightmaps.maps[5].assign(256, 3);
             // Biomes are stored for cells of 4 by 4 by 4 blocks, 64 to a section. All cells point
             // to position 2, the desert, so the other two names are listed without being used.
             c.sections[2].biomes.names = {"plains", "forest", "desert"};
             c.sections[2].biomes.indices.assign(64, 2);
         }},
        {"positions wider than a byte", &manyStates, 31,
         [](Chunk& c) {
             // All 300 states land in section 0, while section 1 stays air.
             for (int index = 0; index < 4096; ++index)
                 c.setBlocks({index % 16, index / 16 % 16}, index / 256, index / 256, index % 300);
         }},
        {"no sections", &registry, 383, [](Chunk& c) { c.sections.clear(); }},
        {"air over the ground, block light in the air", &registry, 63,
         [](Chunk& c) {
             // The ground ends inside section 1. Section 2 is plain air, and section 3 is air that
             // differs from it only by its block light.
             c.setBlocks({3, 4}, 0, 20, dirt);
             c.sections[3].blockLight.assign(2048, 0x10);
         }},
        {"entries no block uses any more", &registry, 47,
         [log](Chunk& c) {
             for (int x = 0; x < 16; ++x)
                 for (int z = 0; z < 16; ++z) {
                     // Laying stone over the dirt leaves a dirt entry that no block points to. The
                     // same happens to the log once water covers it, and setting air over air
                     // changes no block.
                     c.setBlocks({x, z}, 0, 40, dirt);
                     c.setBlocks({x, z}, 0, 40, stone);
                 }
             c.setBlocks({5, 5}, 20, 30, log);
             c.setBlocks({5, 5}, 20, 30, water);
             c.setBlocks({6, 6}, 44, 47, air);
         }},
        {"height maps of a world taller than 511 blocks", &registry, 1007,
         [](Chunk& c) {
             c.setBlocks({0, 0}, 0, 900, stone);
             // A height of 901 exceeds 511, the largest value 9 bits can hold, so both ways of
             // writing must choose the same greater width.
             c.heightmaps.maps[0].assign(256, 901);
             c.heightmaps.maps[4].assign(256, 901);
         }},
        {"ground filling sections, air left unused", &manyStates, 47,
         [](Chunk& c) {
             for (int x = 0; x < 16; ++x)
                 for (int z = 0; z < 16; ++z) {
                     // Section 0 ends with one state and section 1 with two, both without air.
                     // Section 2 gets ids 8 to 24, which is 17 states and so just past what 4 bits
                     // can number once its unused air is dropped.
                     c.setBlocks({x, z}, 0, 15, 5);
                     c.setBlocks({x, z}, 16, 23, 6);
                     c.setBlocks({x, z}, 24, 31, 7);
                     for (int level = 32; level < 48; ++level)
                         c.setBlocks({x, z}, level, level, 8 + (x + level) % 17);
                 }
         }},
    };
    ChunkWriter writer;
    for (const auto& c : cases) {
        Chunk chunk(*c.registry, -3, -4, 12, c.top, &arena);
        c.build(chunk);
        const auto& written = writer.write(chunk);
        // The position after writing is the number of bytes, so only that much of the buffer is
        // compared.
        const std::vector<uint8_t> bytes(written.data(), written.data() + written.getPosition());
        // A chunk of nothing but air is left out of its region: no bytes.
        if (chunk.isEmpty())
            EXPECT_TRUE(bytes.empty()) << c.name;
        else
            EXPECT_EQ(bytes, bytesOf(*chunk.toTag())) << c.name;
    }
}

// Entries no block uses any more (air the ground filled, strata laid over)
// are left out of the written palette; the blocks read back as they were.
TEST(Chunk, ASectionTheGroundFillsIsWrittenWithoutItsAir) {
    const BlockRegistry registry;
    // `written` is the palette expected in the file, in order, and `data` tells whether positions
    // are expected beside it. Dropping an entry keeps the others in order: air, dirt, stone
    // becomes dirt, stone. A single block of air is enough to keep its entry.
    const struct {
        const char* name;
        std::function<int32_t(int x, int z, int level)> block;
        std::vector<int32_t> written;
        bool data;
        // A block laid down first everywhere, then covered.
        std::optional<int32_t> laidOver = std::nullopt;
    } cases[] = {
        {"stone throughout", [](int, int, int) { return stone; }, {stone}, false},
        {"dirt under stone", [](int, int, int level) { return level < 6 ? dirt : stone; }, {dirt, stone}, true},
        {"one block of air left", [](int x, int z, int level) { return x + z + level == 0 ? air : stone; },
         {air, stone}, true},
        // Strata laid over by others leave their entries behind.
        {"dirt laid over by stone", [](int, int, int) { return stone; }, {stone}, false, dirt},
        {"dirt laid over, sand and stone left", [](int x, int, int) { return x < 3 ? sand : stone; },
         {sand, stone}, true, dirt},
    };
    for (const auto& c : cases) {
        Chunk chunk(registry, 0, -4, 0, 15);
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (int level = 0; level < 16; ++level) {
                    // The block is laid and covered in turn, so its entry joins the palette ahead
                    // of those of the covering blocks.
                    if (c.laidOver)
                        chunk.setBlocks({x, z}, level, level, *c.laidOver);
                    chunk.setBlocks({x, z}, level, level, c.block(x, z, level));
                }
        const auto tree = parseOne(bytesOf(*chunk.toTag()));
        const auto& section = NBT::cast<NBT::TagCompound>(
            *NBT::cast<NBT::TagList>(child(NBT::cast<NBT::TagCompound>(*tree), "sections")).children.front());
        const auto& states = compoundChild(section, "block_states");
        const auto& palette = NBT::cast<NBT::TagList>(child(states, "palette"));
        std::vector<int32_t> written;
        for (const auto& entry : palette.children)
            written.push_back(registry.getId(BlockState::fromTag(*entry)));
        EXPECT_EQ(written, c.written) << c.name;
        // Two children mean palette and data. When one state is left after dropping the unused
        // ones, the data must go too.
        EXPECT_EQ(childNames(states).size() == 2, c.data) << c.name;

        BlockRegistry other;
        const Chunk read = Chunk::fromTag(*tree, other);
        // Positions shift when entries are dropped, so every block is read back. States are
        // compared rather than ids because the chunks use different registries.
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (int level = 0; level < 16; ++level)
                    ASSERT_EQ(other.getState(read.blockAt({x, z}, level)),
                              registry.getState(c.block(x, z, level)))
                        << c.name << " at " << x << " " << z << " " << level;
    }
}

TEST(Chunk, ABiomeDataArrayBesideOneNameIsIgnored) {
    NBT::TagCompound biomes("biomes");
    // One name leaves no bits per cell, so the array has nothing to say. Were it read at some
    // width, its set bits would point outside the palette.
    biomes.children.push_back(std::make_unique<NBT::TagLongArray>("data", std::vector<int64_t>{-1}));
    std::vector<NBT::TagPtr> names;
    names.push_back(std::make_unique<NBT::TagString>("", "plains"));
    biomes.children.push_back(std::make_unique<NBT::TagList>(std::move(names), "palette", NBT::TagStringId));
    const auto read = BiomePalette::fromTag(biomes);
    EXPECT_EQ(std::vector<std::string>(read.names.begin(), read.names.end()), std::vector<std::string>{"plains"});
    EXPECT_TRUE(read.indices.empty());

    biomes.children[1] = NBT::fromStrings({"plains", "forest", "desert"}, "palette");
    // Three names take 2 bits, so one long yields 32 cells, and an array shorter than a section's
    // 64 cells is accepted. The value 3 below makes the first cell point past the last name, which
    // is refused.
    biomes.children[0] = std::make_unique<NBT::TagLongArray>("data", std::vector<int64_t>{0});
    EXPECT_EQ(BiomePalette::fromTag(biomes).indices.size(), 32u);
    biomes.children[0] = std::make_unique<NBT::TagLongArray>("data", std::vector<int64_t>{3});
    EXPECT_THROW(BiomePalette::fromTag(biomes), FileNotImportable);
}

} // namespace
