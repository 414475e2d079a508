/*
 * Checks the level.dat writer at two depths: the raw gzip bytes, and the tag tree that comes back
 * once they are unpacked and parsed. The tree tests share one path: write the tag to bytes,
 * gunzip, parse the single root, then step down by child name. The references taken on the way
 * point into the parsed root, so each test keeps the root in a local variable while it uses them.
 * A missing child throws and fails the test with the child's name.
 */
#include "MinecraftSupport.h"

#include "Simulation/Export/Minecraft/LevelData.h"
#include "Util/Serialisation/Compression.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

namespace NBT = Util::Serialisation::NBT;
using namespace Simulation::Export::Minecraft;
using namespace MinecraftSupport;

// The buffer from bufferOf() is already rewound, so gunzip starts at the first byte of the file.
std::vector<uint8_t> inflated(const std::vector<uint8_t>& file) {
    auto buffer = bufferOf(file);
    return bytesOf(Util::Serialisation::gunzip(buffer));
}

// The result refers into root, so root must outlive it. The name check only records a failure and
// goes on; if "Data" itself is missing, child() throws.
const NBT::TagCompound& dataOf(const NBT::Tag& root) {
    const auto& compound = NBT::cast<NBT::TagCompound>(root);
    EXPECT_EQ(childNames(compound), std::vector<std::string>{"Data"});
    return NBT::cast<NBT::TagCompound>(child(compound, "Data"));
}

// Counts from the same epoch and in the same unit as LastPlayed, so the two can be compared
// directly.
int64_t nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(LevelData, IsOneGzipMemberWithAFixedHeaderAndTrailer) {
    const auto file = bytesOf(writeLevelData(LevelInfo("Valley", 84)));
    // A gzip member has a 10-byte header and an 8-byte trailer, 18 bytes before any data. The
    // assertion stops the test here, as the offsets below would otherwise fall outside a short
    // file.
    ASSERT_GT(file.size(), 18u);
    // The whole header is compared, so a time stamp or a stored file name in it would fail the
    // test.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 10),
              (std::vector<uint8_t>{0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}));
    const auto tree = inflated(file);
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 as a
    // plain int would not fit. Bytes 2C 01 00 00 give 0x2C + 0x100 = 300.
    const auto littleEndian = [&](size_t offset) {
        return uint32_t(file[offset]) | uint32_t(file[offset + 1]) << 8 | uint32_t(file[offset + 2]) << 16 |
               uint32_t(file[offset + 3]) << 24;
    };
    // The trailer covers the unpacked data, not the compressed bytes: first its CRC-32, then its
    // length.
    EXPECT_EQ(littleEndian(file.size() - 8), Util::Serialisation::crc32(tree.data(), tree.size()));
    EXPECT_EQ(littleEndian(file.size() - 4), tree.size());

    // Root compound, empty name, then "Data" and its first child, the Int 50.
    const std::string start = std::string("\x0A\x00\x00\x0A\x00\x04", 6) + "Data" + std::string("\x03\x00\x1A", 3) +
                              "WanderingTraderSpawnChance" + std::string("\x00\x00\x00\x32", 4);
    // The pieces of start carry explicit lengths because they contain zero bytes, where a plain C
    // string would end. "Data" is a literal of its own since D and a are hex digits and would be
    // read into the \x04 escape. The prefix is 6 + 4 + 3 + 26 + 4 = 43 bytes long.
    EXPECT_EQ(std::string(tree.begin(), tree.begin() + long(start.size())), start);
}

TEST(LevelData, DataHoldsItsChildrenInOrderWithTheirTypes) {
    // The clock is read on both sides of the write, so LastPlayed can be checked against a range
    // without faking the time.
    const int64_t before = nowMilliseconds();
    const auto root = parseOne(inflated(bytesOf(writeLevelData(LevelInfo("Valley", 84)))));
    const int64_t after = nowMilliseconds();
    const auto& data = dataOf(*root);
    const std::vector<std::pair<std::string, uint8_t>> expected = {
        {"WanderingTraderSpawnChance", NBT::TagIntId}, {"BorderCenterZ", NBT::TagDoubleId},
        {"Difficulty", NBT::TagByteId},                {"BorderSizeLerpTime", NBT::TagLongId},
        {"raining", NBT::TagByteId},                   {"Time", NBT::TagLongId},
        {"GameType", NBT::TagIntId},                   {"BorderCenterX", NBT::TagDoubleId},
        {"BorderDamagePerBlock", NBT::TagDoubleId},    {"BorderWarningBlocks", NBT::TagDoubleId},
        {"WorldGenSettings", NBT::TagCompoundId},      {"Version", NBT::TagCompoundId},
        {"DayTime", NBT::TagLongId},                   {"initialized", NBT::TagByteId},
        {"allowCommands", NBT::TagByteId},             {"WanderingTraderSpawnDelay", NBT::TagIntId},
        {"DataVersion", NBT::TagIntId},                {"LevelName", NBT::TagStringId},
        {"MapFeatures", NBT::TagByteId},               {"thundering", NBT::TagByteId},
        {"RandomSeed", NBT::TagLongId},                {"SpawnX", NBT::TagIntId},
        {"SpawnY", NBT::TagIntId},                     {"SpawnZ", NBT::TagIntId},
        {"version", NBT::TagIntId},                    {"LastPlayed", NBT::TagLongId},
        {"WasModded", NBT::TagByteId},                 {"DataPacks", NBT::TagCompoundId},
    };
    // Must be an assertion: the loop indexes both lists by the same i and would run past the
    // shorter one.
    ASSERT_EQ(data.children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(data.children[i]->name, expected[i].first) << i;
        EXPECT_EQ(data.children[i]->typeId, expected[i].second) << expected[i].first;
    }
    // An exact comparison is right here, as a double is stored in full. A value that had passed
    // through a float would differ from 0.2 and fail.
    EXPECT_EQ(NBT::cast<NBT::TagDouble>(child(data, "BorderDamagePerBlock")).value, 0.2);
    EXPECT_EQ(NBT::cast<NBT::TagInt>(child(data, "GameType")).value, 3);
    EXPECT_EQ(NBT::cast<NBT::TagInt>(child(data, "version")).value, 19133);
    const int64_t lastPlayed = NBT::cast<NBT::TagLong>(child(data, "LastPlayed")).value;
    // Both bounds are inclusive because the write can finish within one millisecond.
    EXPECT_GE(lastPlayed, before);
    EXPECT_LE(lastPlayed, after);

    const auto& settings = NBT::cast<NBT::TagCompound>(child(data, "WorldGenSettings"));
    EXPECT_EQ(childNames(settings),
              (std::vector<std::string>{"bonus_chest", "seed", "generate_features", "dimensions"}));
    const auto& overworld = NBT::cast<NBT::TagCompound>(
        child(NBT::cast<NBT::TagCompound>(child(settings, "dimensions")), "minecraft:overworld"));
    const auto& generator = NBT::cast<NBT::TagCompound>(child(overworld, "generator"));
    EXPECT_EQ(NBT::cast<NBT::TagString>(child(generator, "type")).value, "minecraft:flat");
    const auto& flat = NBT::cast<NBT::TagCompound>(child(generator, "settings"));
    EXPECT_EQ(childNames(flat),
              (std::vector<std::string>{"layers", "structure_overrides", "biome", "features", "lakes"}));
    // A list stores its element type in its own header, even when it has no elements, so the type
    // is checked apart from any content.
    EXPECT_EQ(NBT::cast<NBT::TagList>(child(flat, "layers")).elementTypeId, NBT::TagCompoundId);
    EXPECT_EQ(NBT::cast<NBT::TagList>(child(flat, "structure_overrides")).elementTypeId, NBT::TagStringId);

    const auto& version = NBT::cast<NBT::TagCompound>(child(data, "Version"));
    EXPECT_EQ(childNames(version), (std::vector<std::string>{"Snapshot", "Series", "Name", "Id"}));
    EXPECT_EQ(NBT::cast<NBT::TagString>(child(version, "Name")).value, "1.20.2");
    EXPECT_EQ(NBT::cast<NBT::TagInt>(child(version, "Id")).value, 3578);

    const auto& packs = NBT::cast<NBT::TagCompound>(child(data, "DataPacks"));
    EXPECT_EQ(NBT::toStrings(NBT::cast<NBT::TagList>(child(packs, "Enabled"))), std::vector<std::string>{"vanilla"});
    EXPECT_EQ(NBT::cast<NBT::TagList>(child(packs, "Disabled")).elementTypeId, NBT::TagStringId);
}

TEST(LevelData, NameAndSpawnHeightAreWrittenAsGiven) {
    // Covers an empty name, a negative height and a name outside ASCII. String tags count bytes,
    // so the last name has length 6 for its five letters and blanks.
    const struct {
        std::string name;
        int32_t spawnY;
    } cases[] = {{"", 84}, {"Ash Vale", -40}, {"Tal \xC3\xBC", 2047}};
    for (const auto& c : cases) {
        const auto root = parseOne(inflated(bytesOf(writeLevelData(LevelInfo(c.name, c.spawnY)))));
        const auto& data = dataOf(*root);
        EXPECT_EQ(NBT::cast<NBT::TagString>(child(data, "LevelName")).value, c.name);
        EXPECT_EQ(NBT::cast<NBT::TagInt>(child(data, "SpawnY")).value, c.spawnY);
    }
}

} // namespace
