/*
 * Checks region files from both sides: the bytes the writer lays out, and what the reader gives
 * back or refuses. The layout tests feed Region::writeChunks ready-made records and look at raw
 * header and sector bytes. The round-trip tests fill a Region block by block, write it, read it
 * again and compare chunk trees or single blocks. The damage tests start from a valid file of air
 * chunks, change one thing and expect the matching reason from Region::read.
 */
#include "MinecraftSupport.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Util/Serialisation/NBT/Cast.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <array>
#include <cstring>
#include <functional>

namespace {

namespace NBT = Util::Serialisation::NBT;
using namespace Simulation::Export::Minecraft;
using namespace MinecraftSupport;
using Simulation::Export::FileNotImportable;

// Ids these tests expect a new BlockRegistry to know already: they are used without being
// registered first.
constexpr int32_t air = 1, stone = 2, water = 6, bedrock = 7;

// Makes one record for each of the region's chunkCount places, so the writer's count check passes.
// The first ones take their sizes from leadingSizes, the others take restSize: fillers({4092}, 10)
// gives one record of 4092 bytes and 1023 of 10.
std::vector<CompressedChunk> fillers(const std::vector<uint32_t>& leadingSizes, uint32_t restSize) {
    std::vector<CompressedChunk> records;
    for (int i = 0; i < Region::chunkCount; ++i)
        records.push_back(filler(size_t(i) < leadingSizes.size() ? leadingSizes[size_t(i)] : restSize));
    return records;
}

// Turns the outcome of a call into text, so one EXPECT_EQ covers both the refusal and its wording.
// A call that doesn't throw gives "accepted", which then shows up in the failed comparison. Other
// exception types pass through and fail the test.
std::string reasonOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FileNotImportable& error) {
        return error.what();
    }
    return "accepted";
}

// The header takes sectors 0 and 1, so chunk i starts at sector i + 2. A 3000 byte stream with its
// 5 bytes in front (length and compression type) needs 3005 bytes and fits one sector, which makes
// 2 + 1024 sectors in all.
TEST(RegionFile, ChunksLieInConsecutiveSectorsFromSectorTwo) {
    const auto file = bytesOf(Region::writeChunks(fillers({}, 3000)));
    ASSERT_EQ(file.size(), 1026u * 4096u);
    for (uint32_t i = 0; i < 1024; ++i) {
        // A location entry is three big-endian bytes of sector number, followed by one byte with
        // the count of sectors.
        ASSERT_EQ(bigEndian(file, 4 * i, 3), i + 2) << i;
        ASSERT_EQ(file[4 * i + 3], 1) << i;
        // The second header sector holds four bytes a chunk, expected to be the same fixed value
        // in each. Written bytes can therefore be compared between runs.
        ASSERT_EQ(bigEndian(file, 4096 + 4 * i, 4), 1710905388u) << i;
        const size_t start = (i + 2) * 4096;
        // The stored length counts the type byte too, hence 3001 for 3000 bytes of stream, but not
        // its own four bytes.
        ASSERT_EQ(bigEndian(file, start, 4), 3001u) << i;
        ASSERT_EQ(file[start + 4], 2) << i;
        ASSERT_EQ(file[start + 5], 0xAB) << i;
        ASSERT_EQ(file[start + 5 + 2999], 0xAB) << i;
        // The 1091 bytes left in the sector must be zeros.
        for (size_t pad = start + 5 + 3000; pad < start + 4096; ++pad)
            ASSERT_EQ(file[pad], 0) << i;
    }
}

// The sector count is (size + 5) / 4096 rounded up, and the cases sit on both sides of the steps:
// 4091 + 5 fills one sector exactly, 4092 + 5 = 4097 needs two. The last, 1044475 + 5, is exactly
// 255 sectors, the most the one-byte count can hold.
TEST(RegionFile, SectorCountsFollowTheCompressedSize) {
    const struct {
        uint32_t size;
        uint32_t sectors;
    } cases[] = {{1, 1}, {4091, 1}, {4092, 2}, {8187, 2}, {8188, 3}, {1044475, 255}};
    for (const auto& c : cases) {
        const auto file = bytesOf(Region::writeChunks(fillers({c.size}, 10)));
        EXPECT_EQ(file[3], c.sectors) << c.size;
        // Chunk 1 follows directly after chunk 0, so its sector number moves with the size of
        // chunk 0.
        EXPECT_EQ(bigEndian(file, 4, 3), 2 + c.sectors) << c.size;
        EXPECT_EQ(bigEndian(file, 2 * 4096, 4), c.size + 1) << c.size;
        // Two header sectors, those of chunk 0, and one for each of the 1023 small records.
        EXPECT_EQ(file.size(), (2 + c.sectors + 1023) * 4096u) << c.size;
    }
}

TEST(RegionFile, WriterRefusesWhatTheHeaderCannotHold) {
    // One byte more than the largest case above would need 256 sectors, which the count byte can't
    // hold. The record is the second one, so the check has to look past the first.
    EXPECT_EQ(reasonOf([] { Region::writeChunks(fillers({10, 1044476}, 10)); }),
              " could not be loaded: chunk too large for a region file");
    // The underscore is there because short is a keyword.
    std::vector<CompressedChunk> short_;
    short_.push_back(filler(10));
    EXPECT_EQ(reasonOf([&] { Region::writeChunks(short_); }),
              " could not be loaded: incorrect number of chunk meta data");
    BlockRegistry registry;
    Region region(registry, {0, 0}, 15);
    // Leaves 1023 chunks, so write() has to notice the wrong count as writeChunks does.
    region.chunks.pop_back();
    EXPECT_EQ(reasonOf([&] { region.write(); }), " could not be loaded: incorrect number of chunk meta data");
}

// Region {-1, 2} begins at 32 times its coordinates in chunks and 512 times in blocks. Chunks lie
// row by row, x running fastest: index 5 * 32 + 3 is x 3, z 5 inside the region, so -32 + 3 = -29
// and 64 + 5 = 69.
TEST(Region, ChunksCarryAbsoluteCoordinatesInRowOrder) {
    const BlockRegistry registry;
    const Region region(registry, {-1, 2}, 383);
    ASSERT_EQ(region.chunks.size(), 1024u);
    EXPECT_EQ(region.chunkOrigin, glm::ivec2(-32, 64));
    EXPECT_EQ(region.blockOrigin, glm::ivec2(-512, 1024));
    const Chunk& chunk = region.chunks[5 * 32 + 3];
    EXPECT_EQ(glm::ivec3(chunk.xPos, chunk.yPos, chunk.zPos), glm::ivec3(-29, -4, 69));
    // A region nobody has put blocks in holds no index storage; the next test relies on this to
    // see that nothing was touched.
    EXPECT_EQ(region.indexBytes(), 0u);
}

// Columns outside 0 to 511 must be ignored without an error. Inside, a column splits into chunk
// and local position by 16: {17, 40} is chunk {1, 2}, local {1, 8}.
TEST(Region, BlockOperationsKeepToTheRegion) {
    const BlockRegistry registry;
    const struct {
        glm::ivec2 column;
        bool inside;
        glm::ivec2 chunk, local;
    } cases[] = {
        {{512, 0}, false, {}, {}},  {{-1, 5}, false, {}, {}},   {{0, 512}, false, {}, {}},
        {{511, 511}, true, {31, 31}, {15, 15}}, {{17, 40}, true, {1, 2}, {1, 8}},
    };
    for (const auto& c : cases) {
        Region region(registry, {0, 0}, 383);
        // Both levels are included, so this fills four blocks, 0 to 3. replaceLowest then changes
        // just the bottom one to bedrock, which the checks at levels 0 and 3 tell apart.
        region.setBlocks(c.column, 0, 3, stone);
        region.replaceLowest(c.column, stone, bedrock);
        if (!c.inside) {
            EXPECT_EQ(region.indexBytes(), 0u) << c.column.x << "," << c.column.y;
            continue;
        }
        const Chunk& chunk = region.chunkAt(c.chunk.x, c.chunk.y);
        EXPECT_EQ(chunk.blockAt(c.local, 0), bedrock);
        EXPECT_EQ(chunk.blockAt(c.local, 3), stone);
        EXPECT_EQ(chunk.blockAt(c.local, 4), air);
        // A neighbouring column stays air. The modulo keeps it in the same chunk: {15, 15} wraps
        // to {0, 0}.
        EXPECT_EQ(chunk.blockAt((c.local + 1) % 16, 3), air);
        // replaceLowest walked every section of this one chunk; no other chunk was touched.
        EXPECT_EQ(region.indexBytes(), chunk.indexBytes());
    }
}

// With scale 2, two blocks make one world cell. The offset {4, -6} enters as {2, -3} blocks, so
// the origin is {257, -257.5} and block {10, 20} lies at {262, -247.5}.
TEST(Region, ScaleMapsBlocksToWorldCells) {
    const BlockRegistry registry;
    Region region(registry, {1, -1}, 15);
    region.setScale(2.0f, {4, -6});
    EXPECT_EQ(region.worldOrigin, glm::vec2((512 + 2) / 2.0f, (-512 - 3) / 2.0f));
    EXPECT_EQ(region.blockToWorld({10, 20}), glm::vec2(5, 10) + region.worldOrigin);
}

// A filled region and the bytes it writes.
struct WrittenRegion {
    // Must stay declared before region, whose initializer uses it: members are built in the order
    // of declaration.
    BlockRegistry registry;
    Region region{registry, {0, 0}, 383};
    std::vector<uint8_t> file;

    WrittenRegion() {
        // A state with a property, so the round trip covers more than plain names.
        const int32_t log = registry.getOrAdd(BlockState("minecraft:oak_log", {{"axis", "x"}}));
        for (int x = 0; x < 512; x += 7)
            for (int z = 0; z < 512; z += 5) {
                // The steps of 7 and 5 are smaller than a chunk's 16, so every chunk gets some
                // columns and none is left out as air. Stone ends between 60 and 68, leaving at
                // least level 69 as air below the water or log.
                region.setBlocks({x, z}, 0, 0, bedrock);
                region.setBlocks({x, z}, 1, 60 + (x + z) % 9, stone);
                region.setBlocks({x, z}, 70, 72, (x + z) % 2 ? water : log);
            }
        // Gives one chunk a biome of its own, so the trees differ in more than blocks.
        region.chunkAt(4, 9).setBiome("minecraft:desert");
        // Taken last, once the region is complete; the tests compare against these bytes.
        file = bytesOf(region.write());
    }
};

// The reader holds a chunk's tree to what a valid chunk holds: the tallest
// chunks the writer makes, a block in every section (most tree for the
// fewest sectors) or layered in many blocks, read back whole.
TEST(Region, TheTallestChunksTheWriterMakesReadBack) {
    // Height 2031 makes 2032 / 16 = 127 sections a chunk. The first pass puts one stone in each
    // section of all 1024 chunks. The second stacks runs of two or three blocks every three
    // levels, the kind changing with level, x and z, up to level 2030 at most.
    for (const bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "layered" : "a block a section");
        BlockRegistry registry;
        Region region(registry, {0, 0}, 2031);
        if (!layered)
            for (int cx = 0; cx < 32; ++cx)
                for (int cz = 0; cz < 32; ++cz)
                    for (int level = 0; level <= 2031; level += 16)
                        region.setBlocks({16 * cx, 16 * cz}, level, level, stone);
        if (layered)
            for (int x = 0; x < 48; ++x)
                for (int z = 0; z < 48; ++z)
                    for (int level = 0; level < 2031; level += 3)
                        region.setBlocks({x, z}, level, level + 1 + (x * z) % 2,
                                         std::array{air, stone, water, bedrock}[size_t(level + x + z) % 4]);
        auto buffer = bufferOf(bytesOf(region.write()));
        const Region reread = Region::read(registry, buffer);
        // The layers cover three chunks by three; the rest is air, not stored.
        EXPECT_EQ(reread.chunkTags.size(), layered ? 9u : 1024u);
    }
}

TEST(Region, ReadingAndWritingAgainKeepsEveryChunkTree) {
    const WrittenRegion written;
    // A second registry, independent of the one that wrote the file. The ids in the two need not
    // agree, so the test compares encoded trees.
    BlockRegistry registry;
    auto buffer = bufferOf(written.file);
    const Region reread = Region::read(registry, buffer);
    ASSERT_EQ(reread.chunks.size(), 1024u);
    EXPECT_EQ(reread.chunkTags.size(), 1024u);
    for (int i = 0; i < 1024; ++i) {
        const auto expected = bytesOf(*written.region.chunks[size_t(i)].toTag());
        ASSERT_EQ(bytesOf(*reread.chunks[size_t(i)].toTag()), expected) << i;
        // The reader also keeps the tree as it was read, under the chunk's {x, z} within the
        // region. Both that and the tree built anew from the chunk must match.
        ASSERT_EQ(bytesOf(*reread.chunkTags.at({i % 32, i / 32})), expected) << i;
    }
    EXPECT_EQ(bytesOf(reread.write()), written.file);
}

// However compressChunks produces its streams, they must equal what one call of compressed gives
// for the same tree. The first, the last and one chunk between stand for the rest.
TEST(Region, ChunkStreamsAreZlibsOneCallBytes) {
    const WrittenRegion written;
    const auto records = written.region.compressChunks();
    ASSERT_EQ(records.size(), 1024u);
    for (const size_t i : {0u, 77u, 1023u}) {
        const auto expected = compressed(bytesOf(*written.region.chunks[i].toTag()));
        // Has to come first and stop the test, or memcmp could read past the end of a shorter
        // stream.
        ASSERT_EQ(records[i].size, expected.size) << i;
        EXPECT_EQ(std::memcmp(records[i].bytes.get(), expected.bytes.get(), expected.size), 0) << i;
    }
}

// Chunks of nothing but air are left out (the world's void generator makes
// them as they were); the chunks around them keep their sectors in order.
TEST(Region, ChunksOfAirAreLeftOutAndReadBackEmpty) {
    BlockRegistry registry;
    Region region(registry, {0, 0}, 383);
    // Column 40 is chunk 2, local 8. Column {511, 511} is the last chunk, 31 * 32 + 31 = 1023.
    region.setBlocks({40, 0}, 0, 3, stone);
    region.setBlocks({511, 511}, 0, 0, bedrock);
    const auto file = bytesOf(region.write());
    ASSERT_EQ(file.size(), 4u * 4096u) << "the header and two chunks of a sector each";
    for (size_t i = 0; i < 1024; ++i) {
        // Sector number and count read as one value: sector 2 with count 1 is 513, sector 3 with
        // count 1 is 769. A chunk left out has an entry of zero.
        const uint32_t expected = i == 2 ? (2u << 8 | 1u) : i == 1023 ? (3u << 8 | 1u) : 0u;
        ASSERT_EQ(bigEndian(file, 4 * i, 4), expected) << i;
    }
    auto buffer = bufferOf(file);
    const Region reread = Region::read(registry, buffer);
    EXPECT_EQ(reread.chunkTags.size(), 2u);
    EXPECT_EQ(reread.chunkAt(2, 0).blockAt({8, 0}, 3), stone);
    EXPECT_EQ(reread.chunkAt(2, 0).blockAt({8, 0}, 4), air);
    EXPECT_EQ(reread.chunkAt(31, 31).blockAt({15, 15}, 0), bedrock);
    for (int i = 0; i < 1024; ++i) {
        if (i == 2 || i == 1023)
            continue;
        const Chunk& chunk = reread.chunks[size_t(i)];
        // Chunks that were not stored still come back at full height, 384 / 16 = 24 sections, each
        // with a palette of air alone.
        ASSERT_EQ(chunk.sections.size(), 24u);
        for (const auto& section : chunk.sections) {
            const auto& palette = section.blocks.palette;
            ASSERT_EQ(std::vector<int32_t>(palette.begin(), palette.end()), std::vector<int32_t>{air});
        }
    }
}

TEST(Region, AbsentEntriesReadAsEmptyChunksAtTheirPlace) {
    auto file = bytesOf(Region::writeChunks(airRecords()));
    // Clears the location entry of chunk 5. Its sector stays in the file with nothing pointing to
    // it, and the reader must accept that.
    putBigEndian(file, 4 * 5, 4, 0);
    BlockRegistry registry;
    auto buffer = bufferOf(file);
    const Region region = Region::read(registry, buffer);
    ASSERT_EQ(region.chunks.size(), 1024u);
    EXPECT_EQ(region.chunks[5].xPos, 5);
    EXPECT_EQ(region.chunks[5].zPos, 0);
    EXPECT_EQ(region.chunks[5].sections.size(), 24u);
    // No tree was read for this place, so there is a chunk but no tag.
    EXPECT_EQ(region.chunkTags.count({5, 0}), 0u);
    EXPECT_EQ(region.chunkTags.size(), 1023u);
}

// A valid file of all-air chunks, damaged by one change.
std::vector<uint8_t> damaged(const std::function<void(std::vector<uint8_t>&)>& change) {
    // Built on the first call and shared after that. Each case changes its own copy, so no damage
    // carries over to the next.
    static const auto file = bytesOf(Region::writeChunks(airRecords()));
    auto copy = file;
    change(copy);
    return copy;
}

// A file whose chunk 0 holds the given NBT bytes, compressed.
std::vector<uint8_t> withFirstTree(const std::vector<uint8_t>& tree) {
    // The tree is swapped before the file is laid out, so lengths and sectors still agree and the
    // reader gets as far as the chunk's contents.
    auto records = airRecords();
    records[0] = compressed(tree);
    return bytesOf(Region::writeChunks(records));
}

// Each case breaks one rule and names the reason expected. Length 4093 is the smallest that fails
// in one sector, as 4 + 4093 = 4097, and the oversized tree is a single byte over 1 MiB.
TEST(Region, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
    // Chunk 1023 lies in sector 1023 + 2, given that each air record fits one sector.
    const uint32_t lastSector = 1025;
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        std::string reason;
    } cases[] = {
        {"shorter than the header", damaged([](auto& f) { f.resize(8191); }), "region file shorter than its header"},
        {"empty", {}, "region file shorter than its header"},
        {"location past the end", damaged([](auto& f) { putBigEndian(f, 4 * 1023, 3, 5000); }),
         "chunk lies past the end of the file"},
        {"cut inside the last chunk's length",
         damaged([&](auto& f) { f.resize(lastSector * 4096 + 3); }), "chunk lies past the end of the file"},
        {"cut inside the last chunk's stream",
         damaged([&](auto& f) { f.resize(lastSector * 4096 + 40); }), "chunk lies past the end of the file"},
        {"length beyond its sectors", damaged([](auto& f) { putBigEndian(f, 2 * 4096, 4, 4093); }),
         "chunk length reaches past its sectors"},
        {"length 0", damaged([](auto& f) { putBigEndian(f, 2 * 4096, 4, 0); }), "chunk of length 0"},
        {"negative length", damaged([](auto& f) { putBigEndian(f, 2 * 4096, 4, 0xFFFFFFFF); }),
         "chunk lies past the end of the file"},
        {"no sectors", damaged([](auto& f) { f[3] = 0; }), "chunk stored in no sectors"},
        {"inside the header", damaged([](auto& f) { putBigEndian(f, 0, 3, 1); }),
         "chunk sectors overlap the header or another chunk"},
        {"two entries share a sector", damaged([](auto& f) { putBigEndian(f, 4, 3, 2); }),
         "chunk sectors overlap the header or another chunk"},
        {"compression type 1", damaged([](auto& f) { f[2 * 4096 + 4] = 1; }), "unsupported compression type"},
        {"broken stream", damaged([](auto& f) { f[2 * 4096 + 5] ^= 0xFF; }), "zlib decompression failed"},
        {"tree over 1 MiB", withFirstTree(std::vector<uint8_t>((1 << 20) + 1, 0)), "zlib decompression failed"},
        {"two top-level tags",
         withFirstTree([] {
             // Each half is a valid tree, so only the number of tags is wrong. The copy is needed
             // because a vector can't insert a range of its own elements.
             auto bytes = bytesOf(NBT::TagCompound(""));
             auto second = bytes;
             bytes.insert(bytes.end(), second.begin(), second.end());
             return bytes;
         }()),
         "could not parse tags from chunk"},
        {"no tag", withFirstTree({}), "could not parse tags from chunk"},
        {"root not a compound", withFirstTree(bytesOf(NBT::TagInt("", 4))), "Wrong tag type for chunk"},
    };
    for (const auto& c : cases) {
        BlockRegistry registry;
        // Exactly the file's bytes, so a read past the end lands outside the block.
        Util::Serialisation::Buffer buffer(c.file.size());
        buffer.writeBytes(c.file.data(), c.file.size());
        // Back to the first byte, where reading has to begin.
        buffer.seek(0);
        EXPECT_EQ(reasonOf([&] { Region::read(registry, buffer); }), " could not be loaded: " + c.reason) << c.what;
    }
}

// The cut is made before compression, so the stream unpacks and the fault surfaces in the parser,
// as a ParseError and not as a FileNotImportable.
TEST(Region, TruncatedTreesFailInTheNbtParser) {
    // The children are built in a lambda because an initializer list can't hold move-only
    // pointers.
    auto tree = bytesOf(NBT::TagCompound("", [] {
        std::vector<NBT::TagPtr> children;
        children.push_back(std::make_unique<NBT::TagInt>("xPos", 1));
        return children;
    }()));
    // Takes the closing end tag and two of the four bytes of the integer.
    tree.resize(tree.size() - 3);
    const auto file = withFirstTree(tree);
    BlockRegistry registry;
    auto buffer = bufferOf(file);
    EXPECT_THROW(Region::read(registry, buffer), ParseError);
}

} // namespace
