#include "Simulation/Worlds/Serialisation/Exception.h"
#include "Simulation/Worlds/Serialisation/LayerArray.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/WorldRecord.h"
#include "Support/TempFolder.h"
#include "Simulation/Worlds/Serialisation/SaveSupport.h"
#include "Util/Serialisation/Compression.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace Simulation::Worlds::Serialisation;
namespace NBT = Util::Serialisation::NBT;
using SaveSupport::sampleRecord;

NBT::TagCompound& compound(NBT::TagComposite& parent, const std::string& name) {
    for (auto& child : parent.children)
        if (child->name == name)
            return NBT::cast<NBT::TagCompound>(*child);
    throw std::runtime_error("no " + name);
}

void removeChild(NBT::TagComposite& parent, const std::string& name) {
    std::erase_if(parent.children, [&](const NBT::TagPtr& child) { return child->name == name; });
}

// The tree as the game's own reader gets it from the written bytes.
NBT::TagPtr reparsed(const NBT::Tag& tag) {
    auto tags = NbtSupport::parsed(NbtSupport::written(tag));
    return std::move(tags.at(0));
}

SaveData roundTrip(const NBT::Tag& world, ReadMode mode = ReadMode::Full) {
    return readWorld(*reparsed(world), mode);
}

void writeFile(const std::filesystem::path& path, const NBT::Tag& tag) {
    const auto bytes = NbtSupport::written(tag);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The lava channels filled as well: they are optional, and sampleRecord
// leaves them out as older builds did.
SaveData withLava(SaveData record) {
    for (unsigned i = 0; i < 16; ++i)
        SaveSupport::fillPattern(record.lava[i], record.dimensions, 900 + i);
    return record;
}

TEST(WorldRecordTest, SavedAndReadGivesEveryGridBitExactAndTheSameConfiguration) {
    // With lava and without, as older builds wrote them: no lava key at all.
    auto older = sampleRecord();
    auto world = writeWorld(older);
    for (const auto& part : world->children)
        if (part->name == "worldData")
            for (const auto& layer : NBT::cast<NBT::TagCompound>(*part).children)
                EXPECT_NE(layer->name, "lava");
    auto read = roundTrip(*world);
    SaveSupport::expectSameArrays(older, read);
    for (const auto& channel : read.lava)
        EXPECT_FALSE(channel.hasData);
    EXPECT_FALSE(read.paused);

    auto expected = withLava(sampleRecord());
    expected.paused = true;
    auto actual = roundTrip(*writeWorld(expected));
    EXPECT_EQ(actual.dimensions, expected.dimensions);
    EXPECT_EQ(actual.resolution, 16);
    EXPECT_EQ(actual.rainfallValues, expected.rainfallValues);
    EXPECT_EQ(actual.yearsPerCycle, 250);
    EXPECT_EQ(actual.displayYearsElapsed, 12.5f);
    EXPECT_EQ(actual.displaySeason, 3);
    EXPECT_EQ(actual.gameYearsElapsed, 4.25);
    EXPECT_EQ(actual.sealevelMeanTemperatureCelsiusPoints, expected.sealevelMeanTemperatureCelsiusPoints);
    EXPECT_EQ(actual.annualTemperatureVariationCelsius, 11.0f);
    EXPECT_EQ(actual.name, "Valley of Ash");
    EXPECT_EQ(actual.globalRainfallModifier, 0.75f);
    EXPECT_FALSE(actual.rainfallAdvancedMode);
    EXPECT_TRUE(actual.paused);
    SaveSupport::expectSameArrays(expected, actual);
}

// The arrays are packed on several threads at once; each must still be the
// stream one thread alone makes of its cells, or files would differ from run
// to run.
TEST(WorldRecordTest, EveryArrayIsTheStreamOneThreadMakesOfItsCells) {
    const auto world = writeWorld(sampleRecord({33, 17}));
    int arrays = 0;
    const std::function<void(const NBT::Tag&)> visit = [&](const NBT::Tag& tag) {
        if (const auto* bytes = dynamic_cast<const NBT::TagByteArray*>(&tag)) {
            ++arrays;
            const auto cells = Util::Serialisation::decompress(bytes->value.data(), bytes->value.size());
            const auto alone = Util::Serialisation::compress(cells.data.get(), cells.length);
            EXPECT_EQ(bytes->value, std::vector<uint8_t>(alone.data.get(), alone.data.get() + alone.length))
                << tag.name;
        }
        if (const auto* parent = dynamic_cast<const NBT::TagComposite*>(&tag))
            for (const auto& child : parent->children)
                visit(*child);
    };
    visit(*world);
    EXPECT_GT(arrays, 8);
}

TEST(WorldRecordTest, CopiesOwnTheirGrids) {
    auto original = sampleRecord({3, 3});
    SaveData copy = original;
    copy.landHeights.data()[0] = 1234.0f;
    EXPECT_NE(original.landHeights.data()[0], 1234.0f);
    original.landHeights.data()[0] = 1234.0f;
    SaveSupport::expectSameArrays(original, copy);
}

// prismarine-nbt reads the written tree with the names, types and order the
// format fixes; Python's zlib inflates every array to the grid's bytes.
TEST(WorldRecordTest, IndependentReadersSeeTheTreeAndTheCells) {
    TempFolder folder;
    auto data = sampleRecord({5, 3});
    writeFile(folder / "world.dhs", *writeWorld(data));
    const auto tree = SaveSupport::runNode("tree.js", {(folder / "world.dhs").string(), folder.path().string()});
    ASSERT_EQ(tree.status, 0) << tree.output;

    std::vector<std::string> configLines, dataLines;
    std::istringstream lines(tree.output);
    for (std::string line; std::getline(lines, line);) {
        const auto path = line.substr(0, line.find(' '));
        if (std::count(path.begin(), path.end(), '/') != 2)
            continue;
        if (path.rfind("world/config/", 0) == 0)
            configLines.push_back(line.substr(13));
        else if (path.rfind("world/worldData/", 0) == 0)
            dataLines.push_back(line.substr(16));
    }
    const std::vector<std::string> expectedConfig = {
        "dimensions list int 2", "rainfall list int 8", "globalRainfallModifier float", "rainfallAdvancedMode byte",
        "yearsPerCycle int", "displayYearsElapsed float", "sealevelMeanTemperatureCelsiusPoints list float 4",
        "annualTemperatureVariationCelsius float", "gameYearsElapsed double", "displaySeason int", "name string",
        "paused byte"};
    EXPECT_EQ(configLines, expectedConfig);
    std::vector<std::string> expectedData;
    for (const char* key : {"landHeights", "waterHeights", "flow0", "flow1", "flow2", "flow3", "groundWater",
                            "floodSediment", "floodHeight", "sediment", "offsetX", "offsetY", "flipTriangles",
                            "dirtDepth"})
        expectedData.push_back(std::string(key) + " byteArray");
    expectedData.push_back("rockLayers list byteArray 4");
    expectedData.insert(expectedData.end(), {"rockType byteArray", "rockDepth byteArray", "biome_0 compound",
                                             "biome_1 compound"});
    for (const char* key : {"grassCoverage", "grassColour", "shrubsColour", "marshCoverage", "ice", "iceSediment",
                            "iceDisplayHeight"})
        expectedData.push_back(std::string(key) + " byteArray");
    expectedData.insert(expectedData.end(), {"biomeAdditional list byteArray 16", "rainfall list byteArray 8"});
    EXPECT_EQ(dataLines, expectedData);
    EXPECT_NE(tree.output.find("world/worldData/biome_1/index int"), std::string::npos);
    EXPECT_NE(tree.output.find("world/meta/version int"), std::string::npos);

    const auto inflated = SaveSupport::runPython("inflate.py", {folder.path().string()});
    ASSERT_EQ(inflated.status, 0) << inflated.output;
    const auto raw = [&](const std::string& name) { return fileBytes(folder / ("world.worldData." + name + ".raw")); };
    EXPECT_EQ(raw("landHeights"), SaveSupport::bytesOf(data.landHeights));
    EXPECT_EQ(raw("iceDisplayHeight"), SaveSupport::bytesOf(data.iceDisplayHeight));
    EXPECT_EQ(raw("biome_1.underlayColour"), SaveSupport::bytesOf(data.biomes[1].underlayColour));
    // Saved files keep the grass colour under "grassCoverage" and the
    // coverage under "grassColour"; files of every build rely on it.
    EXPECT_EQ(raw("grassCoverage"), SaveSupport::bytesOf(data.grassColour));
    EXPECT_EQ(raw("grassColour"), SaveSupport::bytesOf(data.grassCoverage));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(raw("rockLayers." + std::to_string(i)), SaveSupport::bytesOf(data.rockLayers[i]));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(raw("biomeAdditional." + std::to_string(i)), SaveSupport::bytesOf(data.biomeAdditional[i]));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(raw("rainfall." + std::to_string(i)), SaveSupport::bytesOf(data.rainfallArrays[i]));
}

TEST(WorldRecordTest, ReadsASaveWrittenByAnotherProgram) {
    TempFolder folder;
    const auto written = SaveSupport::runNode("write_save.js", {(folder / "other.dhs").string()});
    ASSERT_EQ(written.status, 0) << written.output;
    const auto file = load(folder / "other.dhs");
    EXPECT_EQ(file.version, 1);
    EXPECT_FALSE(file.extra.imageData);
    const auto& data = file.world;
    EXPECT_EQ(data.dimensions, glm::ivec2(3, 2));
    EXPECT_EQ(data.name, "Written elsewhere");
    EXPECT_EQ(data.displaySeason, 2);
    ASSERT_TRUE(data.landHeights.hasData);
    EXPECT_EQ(data.landHeights.at({2, 1}), 15.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(data.rockLayers[3].at({1, 0})), 0x01020304u);
    EXPECT_EQ(data.biomes[0].id.at({0, 0}), 0.5f);
    EXPECT_FALSE(data.biomes[1].id.hasData);
    EXPECT_FALSE(data.waterHeights.hasData);
}

struct Damage {
    const char* what;
    std::function<void(NBT::TagCompound&)> change;
    std::string message;
};

NBT::TagPtr arrayOfBytes(const std::string& name, std::vector<uint8_t> bytes) {
    return std::make_unique<NBT::TagByteArray>(name, std::move(bytes));
}

std::vector<uint8_t> prefixed(uint32_t stated, const std::vector<float>& cells) {
    auto block = Util::Serialisation::compress(cells.data(), cells.size() * 4);
    std::vector<uint8_t> bytes(block.data.get(), block.data.get() + block.length);
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(stated >> (8 * i));
    return bytes;
}

void replaceChild(NBT::TagComposite& parent, NBT::TagPtr tag) {
    for (auto& child : parent.children)
        if (child->name == tag->name) {
            child = std::move(tag);
            return;
        }
    parent.children.push_back(std::move(tag));
}

NBT::TagList& list(NBT::TagComposite& parent, const std::string& name) {
    for (auto& child : parent.children)
        if (child->name == name)
            return NBT::cast<NBT::TagList>(*child);
    throw std::runtime_error("no " + name);
}

// Every message a damaged world compound is refused with, exactly.
TEST(WorldRecordTest, DamagedWorldsAreRefusedWithTheirMessage) {
    const auto data = [](NBT::TagCompound& w) -> NBT::TagCompound& { return compound(w, "worldData"); };
    const auto config = [](NBT::TagCompound& w) -> NBT::TagCompound& { return compound(w, "config"); };
    const std::vector<Damage> cases = {
        {"no data", [&](auto& w) { removeChild(w, "worldData"); }, "No data tag found"},
        {"no config", [&](auto& w) { removeChild(w, "config"); }, "No config tag found"},
        {"no meta", [&](auto& w) { removeChild(w, "meta"); }, "No meta tag found"},
        {"no dimensions", [&](auto& w) { removeChild(config(w), "dimensions"); },
         "Failed to parse config: missing dimensions"},
        {"zero width", [&](auto& w) { replaceChild(config(w), NBT::fromIvec2({0, 5}, "dimensions")); },
         "Failed to parse config: missing dimensions"},
        {"seven rainfall values", [&](auto& w) { list(config(w), "rainfall").children.pop_back(); },
         "Rainfall config should be list with 8 entires"},
        {"three temperatures", [&](auto& w) { list(config(w), "sealevelMeanTemperatureCelsiusPoints").children.pop_back(); },
         "Temperature config should be list with 4 entries"},
        {"five rock layers",
         [&](auto& w) { list(data(w), "rockLayers").children.push_back(arrayOfBytes("", prefixed(140, {}))); },
         "Rock layers should be list with 4 children"},
        {"biome without index", [&](auto& w) { removeChild(compound(data(w), "biome_1"), "index"); },
         "Biome should have index tag"},
        {"empty biome", [&](auto& w) { replaceChild(data(w), std::make_unique<NBT::TagCompound>("biome_0")); },
         "Biome should have index tag"},
        {"fifteen additional", [&](auto& w) { list(data(w), "biomeAdditional").children.pop_back(); },
         "BiomeAdditional should be list with 16 entries"},
        {"nine rainfall arrays",
         [&](auto& w) { list(data(w), "rainfall").children.push_back(arrayOfBytes("", prefixed(140, {}))); },
         "rainfall should be list with 8 entires"},
        {"short stream", [&](auto& w) { replaceChild(data(w), arrayOfBytes("ice", prefixed(140, std::vector<float>(34)))); },
         "Could not decompress ice, decompressed size 136 does not match expected 140"},
        {"three bytes", [&](auto& w) { replaceChild(data(w), arrayOfBytes("sediment", {1, 2, 3})); },
         "Could not decompress sediment, failed with: could not decompress"},
        {"garbage stream", [&](auto& w) { replaceChild(data(w), arrayOfBytes("flow2", {140, 0, 0, 0, 9, 9, 9, 9})); },
         "Could not decompress flow2, failed with: could not decompress"},
        {"unsigned garbage",
         [&](auto& w) { list(data(w), "biomeAdditional").children[3] = arrayOfBytes("", {140, 0, 0, 0, 1}); },
         "Could not decompress biomeAdditional[3], failed with: could not decompress"},
        {"garbage lava channel", [&](auto& w) { list(data(w), "lava").children[2] = arrayOfBytes("", {140, 0, 0, 0, 1}); },
         "Could not decompress lava[2], failed with: could not decompress"},
        {"seventeen lava channels",
         [&](auto& w) { list(data(w), "lava").children.push_back(arrayOfBytes("", prefixed(140, {}))); },
         "lava should be list with 16 entries"},
        {"short rock layer", [&](auto& w) { list(data(w), "rockLayers").children[1] = arrayOfBytes("", prefixed(140, std::vector<float>(3))); },
         "Could not decompress rockLayers[1], decompressed size 12 does not match expected 140"},
        {"no land heights", [&](auto& w) { removeChild(data(w), "landHeights"); },
         "The world data holds no land heights: the save is damaged"},
        {"wrong type", [&](auto& w) { replaceChild(config(w), std::make_unique<NBT::TagInt>("name", 3)); },
         "Expected name to be text, not a whole number"},
        {"one dimension", [&](auto& w) { list(config(w), "dimensions").children.pop_back(); },
         "ivec2 does not have two children"},
        // Bounds the game adds: a size every allocation can afford, ranges
        // the simulation indexes with.
        {"huge dimension", [&](auto& w) { replaceChild(config(w), NBT::fromIvec2({7, 1 << 30}, "dimensions")); },
         "World dimensions 7 x 1073741824 are outside 1 to 16384 a side"},
        {"negative height", [&](auto& w) { replaceChild(config(w), NBT::fromIvec2({7, -5}, "dimensions")); },
         "World dimensions 7 x -5 are outside 1 to 16384 a side"},
        {"season 4", [&](auto& w) { replaceChild(config(w), std::make_unique<NBT::TagInt>("displaySeason", 4)); },
         "Display season 4 is outside 0 to 3"},
        {"rainfall value 8",
         [&](auto& w) { NBT::cast<NBT::TagInt>(*list(config(w), "rainfall").children[5]).value = 8; },
         "Rainfall value 8 is outside 0 to 7"},
        {"biome index 2",
         [&](auto& w) { replaceChild(compound(data(w), "biome_1"), std::make_unique<NBT::TagInt>("index", 2)); },
         "Biome index 2 is neither 0 nor 1"},
    };
    for (const auto& damage : cases) {
        auto world = writeWorld(withLava(sampleRecord()));
        damage.change(*world);
        try {
            roundTrip(*world);
            ADD_FAILURE() << damage.what << ": read without error";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), damage.message) << damage.what;
        }
    }
}

TEST(WorldRecordTest, StructuralFaultsAreSaveExceptions) {
    auto world = writeWorld(sampleRecord());
    removeChild(*world, "meta");
    EXPECT_THROW(roundTrip(*world), Simulation::Worlds::Serialisation::Exception);
}

// A world with only the size given: the readers' defaults, and fillMissing's.
TEST(WorldRecordTest, AbsentValuesReadAsTheirDefaults) {
    NBT::TagCompound world("world");
    world.children.push_back(std::make_unique<NBT::TagCompound>("meta"));
    std::vector<NBT::TagPtr> config;
    config.push_back(NBT::fromIvec2({4, 2}, "dimensions"));
    world.children.push_back(std::make_unique<NBT::TagCompound>("config", std::move(config)));
    // The land alone: a save holds at least that, or it is refused.
    SaveData::FloatArray land({4, 2}, 16);
    std::vector<NBT::TagPtr> layers;
    layers.push_back(writeLayerArray(land, "landHeights"));
    world.children.push_back(std::make_unique<NBT::TagCompound>("worldData", std::move(layers)));

    auto data = roundTrip(world);
    EXPECT_TRUE(data.rainfallAdvancedMode);
    EXPECT_EQ(data.yearsPerCycle, 100);
    EXPECT_EQ(data.globalRainfallModifier, 1.0f);
    EXPECT_EQ(data.displayYearsElapsed, 1.0f);
    EXPECT_EQ(data.sealevelMeanTemperatureCelsiusPoints, (std::array<float, 4>{15, 15, 15, 15}));
    EXPECT_EQ(data.annualTemperatureVariationCelsius, 20.0f);
    EXPECT_EQ(data.rainfallValues, (std::array<int32_t, 8>{}));
    EXPECT_TRUE(data.name.empty());
    // Saves of older builds never held the pause: they load running.
    EXPECT_FALSE(data.paused);
    EXPECT_TRUE(data.landHeights.hasData);
    EXPECT_FALSE(data.biomes[0].id.hasData);

    data.fillMissing();
    const struct {
        const SaveData::FloatArray& array;
        float value;
    } defaults[] = {
        {data.landHeights, 0.0f}, {data.dirtDepth, 16.0f}, {data.rockType, 2.0f}, {data.rockDepth, 4096.0f},
        {data.biomes[0].id, 4.0f / 255.0f}, {data.biomes[0].coverage, 1.0f}, {data.biomes[1].id, 15.0f / 255.0f},
        {data.biomes[1].coverage, 0.0f}, {data.grassColour, 1.0f}, {data.iceDisplayHeight, -4.0f},
        {data.rainfallArrays[7], 0.1f}, {data.waterHeights, 0.0f}, {data.biomes[1].underlayColour, 0.0f},
    };
    for (const auto& [array, value] : defaults) {
        ASSERT_TRUE(array.hasData);
        EXPECT_EQ(array.size, glm::ivec2(4, 2));
        EXPECT_EQ(array.at({3, 1}), value);
    }
    for (const auto& words : data.rockLayers)
        EXPECT_EQ(std::bit_cast<uint32_t>(words.at({2, 1})), 0xC400C400u);
    for (const auto& additional : data.biomeAdditional)
        EXPECT_FALSE(additional.hasData);
}

TEST(WorldRecordTest, FillMissingKeepsWhatTheFileHeld) {
    auto data = sampleRecord({3, 2});
    data.landHeights = {};
    auto expected = data;
    data.fillMissing();
    EXPECT_EQ(data.landHeights.at({1, 1}), 32.0f);
    expected.landHeights = SaveSupport::SaveData::FloatArray(data.landHeights.clone());
    SaveSupport::expectSameArrays(expected, data);
}

TEST(WorldRecordTest, EdgeCasesOfTheReader) {
    // The single temperature, alone or after the four points: the later key wins.
    {
        auto world = writeWorld(sampleRecord());
        auto& config = compound(*world, "config");
        config.children.push_back(std::make_unique<NBT::TagFloat>("sealevelMeanTemperatureCelsius", 10.5f));
        EXPECT_EQ(roundTrip(*world).sealevelMeanTemperatureCelsiusPoints, (std::array<float, 4>{10.5f, 10.5f, 10.5f, 10.5f}));
        removeChild(config, "sealevelMeanTemperatureCelsiusPoints");
        EXPECT_EQ(roundTrip(*world).sealevelMeanTemperatureCelsiusPoints[2], 10.5f);
    }
    // A compound named for slot 1 whose index is 0 fills slot 0.
    {
        auto record = sampleRecord();
        auto world = writeWorld(record);
        auto& data = compound(*world, "worldData");
        removeChild(data, "biome_0");
        replaceChild(compound(data, "biome_1"), std::make_unique<NBT::TagInt>("index", 0));
        auto read = roundTrip(*world);
        EXPECT_EQ(SaveSupport::bytesOf(read.biomes[0].treesColour), SaveSupport::bytesOf(record.biomes[1].treesColour));
        EXPECT_FALSE(read.biomes[1].treesColour.hasData);
    }
    // A prefix stating more than the world's cells still reads: the stream decides.
    {
        auto world = writeWorld(sampleRecord({2, 2}));
        replaceChild(compound(*world, "worldData"), arrayOfBytes("ice", prefixed(0xFFFFFFF0u, {1, 2, 3, 4})));
        auto read = roundTrip(*world);
        EXPECT_EQ(read.ice.at({1, 1}), 4.0f);
        replaceChild(compound(*world, "worldData"), arrayOfBytes("ice", prefixed(0xFFFFFFF0u, {1, 2, 3, 4, 5})));
        EXPECT_THROW(roundTrip(*world), ::Exception);
    }
    // The header alone reads no grid, but asks for the data compound and its
    // land heights as the full read does; "data" is the older name.
    {
        auto world = writeWorld(sampleRecord());
        auto header = roundTrip(*world, ReadMode::HeaderOnly);
        EXPECT_EQ(header.name, "Valley of Ash");
        EXPECT_FALSE(header.landHeights.hasData);
        removeChild(compound(*world, "worldData"), "landHeights");
        for (auto mode : {ReadMode::HeaderOnly, ReadMode::Full})
            EXPECT_THROW(roundTrip(*world, mode), Simulation::Worlds::Serialisation::Exception);
        removeChild(*world, "worldData");
        for (auto mode : {ReadMode::HeaderOnly, ReadMode::Full})
            EXPECT_THROW(roundTrip(*world, mode), Simulation::Worlds::Serialisation::Exception);
        auto full = writeWorld(sampleRecord());
        compound(*full, "worldData").name = "data";
        EXPECT_TRUE(roundTrip(*full).landHeights.hasData);
        EXPECT_FALSE(roundTrip(*full, ReadMode::HeaderOnly).landHeights.hasData);
    }
}

TEST(WorldRecordTest, DefaultRockWordsAreTheSavedOnes) {
    for (float word : defaultRockLayers())
        EXPECT_EQ(std::bit_cast<uint32_t>(word), 0xC400C400u);
    EXPECT_EQ(defaultRockLayers()[0] == defaultRockLayers()[0], true); // -515.0625, not NaN
}

} // namespace
