/*
 * Converts a SaveData to the NBT compound of a world and back. Both directions share tables that
 * pair a key with a SaveData member, so the plain layers are written and read from one definition.
 * Writing builds meta, config and worldData, collecting the layer arrays in a LayerArrayPacker
 * that runs once the tree is complete. Reading first finds those three compounds, then reads and
 * checks the configuration, and only for a full read weighs the cost against the machine and
 * decodes the layers. That order matters, because the layer readers are given the same SaveData
 * whose dimensions have just been checked.
 */
#include "Simulation/Worlds/Serialisation/WorldRecord.h"

#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Serialisation/Exception.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Worlds/Serialisation/LayerArray.h"
#include "Simulation/Worlds/Serialisation/LayerArrayPacker.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <fmt/format.h>

#include <utility>

namespace Simulation::Worlds::Serialisation {

namespace NBT = Util::Serialisation::NBT;
using FloatArray = SaveData::FloatArray;

namespace {

// The plain byte-array keys of worldData, in written order around the lists
// and biomes (which the writer puts between them).
using FloatMember = FloatArray SaveData::*;
// An entry here is enough to have a layer both saved and loaded. The writer follows the table's
// order, while the reader looks keys up by name and accepts them in any order.
const std::pair<const char*, FloatMember> leadingArrays[] = {
    {"landHeights", &SaveData::landHeights},     {"waterHeights", &SaveData::waterHeights},
    {"flow0", &SaveData::flow0},                 {"flow1", &SaveData::flow1},
    {"flow2", &SaveData::flow2},                 {"flow3", &SaveData::flow3},
    {"groundWater", &SaveData::groundWater},     {"floodSediment", &SaveData::floodSediment},
    {"floodHeight", &SaveData::floodHeight},     {"sediment", &SaveData::sediment},
    {"offsetX", &SaveData::offsetX},             {"offsetY", &SaveData::offsetY},
    {"flipTriangles", &SaveData::flipTriangles}, {"dirtDepth", &SaveData::dirtDepth},
};
// Kept apart from the leading arrays because the writer puts the "rockLayers" list between the
// two.
const std::pair<const char*, FloatMember> rockArrays[] = {
    {"rockType", &SaveData::rockType},
    {"rockDepth", &SaveData::rockDepth},
};
const std::pair<const char*, FloatMember> trailingArrays[] = {
    // Saves have always kept the biome layer's grass colour under
    // "grassCoverage" and its coverage under "grassColour"; the keys stay.
    {"grassCoverage", &SaveData::grassColour},   {"grassColour", &SaveData::grassCoverage},
    {"shrubsColour", &SaveData::shrubsColour},   {"marshCoverage", &SaveData::marshCoverage},
    {"ice", &SaveData::ice},                     {"iceSediment", &SaveData::iceSediment},
    {"iceDisplayHeight", &SaveData::iceDisplayHeight},
};
using BiomeMember = FloatArray SaveData::Biome::*;
// These keys live inside a biome's own compound, so they need to be unique only there. The biome's
// "index" is an integer and not a layer, and is handled separately.
const std::pair<const char*, BiomeMember> biomeArrays[] = {
    {"id", &SaveData::Biome::id},
    {"coverage", &SaveData::Biome::coverage},
    {"treesColour", &SaveData::Biome::treesColour},
    {"underlayColour", &SaveData::Biome::underlayColour},
};

template <typename Tag, typename Value>
NBT::TagPtr make(const std::string& name, Value value) {
    return std::make_unique<Tag>(name, value);
}

// Makes a list with one packed byte array for each grid, in index order. The format is a parameter
// and not a constant the compiler can check, which is why it goes through fmt::runtime; it needs
// one placeholder for the index, as "lava_{}" gives lava_0, lava_1 and so on.
template <typename Array>
NBT::TagPtr arrayList(LayerArrayPacker& packer, const Array& arrays, const std::string& name,
                      const char* elementFormat) {
    std::vector<NBT::TagPtr> elements;
    for (std::size_t i = 0; i < arrays.size(); ++i)
        elements.push_back(packer.add(arrays[i], fmt::format(fmt::runtime(elementFormat), i)));
    return std::make_unique<NBT::TagList>(std::move(elements), name, NBT::TagByteArrayId);
}

// The type id must be the one of Tag, as TagIntId goes with TagInt; nothing here ties the two
// together, so a caller must change both at once.
template <typename Tag, typename Values>
NBT::TagPtr valueList(const Values& values, const std::string& name, const char* elementFormat, uint8_t typeId) {
    std::vector<NBT::TagPtr> elements;
    for (std::size_t i = 0; i < values.size(); ++i)
        elements.push_back(make<Tag>(fmt::format(fmt::runtime(elementFormat), i), values[i]));
    return std::make_unique<NBT::TagList>(std::move(elements), name, typeId);
}

NBT::TagPtr writeConfig(const SaveData& data) {
    std::vector<NBT::TagPtr> children;
    children.push_back(NBT::fromIvec2(data.dimensions, "dimensions"));
    children.push_back(valueList<NBT::TagInt>(data.rainfallValues, "rainfall", "rainfall_{}", NBT::TagIntId));
    children.push_back(make<NBT::TagFloat>("globalRainfallModifier", data.globalRainfallModifier));
    children.push_back(make<NBT::TagByte>("rainfallAdvancedMode", int8_t(data.rainfallAdvancedMode ? 1 : 0)));
    children.push_back(make<NBT::TagInt>("yearsPerCycle", data.yearsPerCycle));
    children.push_back(make<NBT::TagFloat>("displayYearsElapsed", data.displayYearsElapsed));
    // Only the list of points is written. The single value under "sealevelMeanTemperatureCelsius"
    // is a key the reader still accepts but this writer does not produce.
    children.push_back(valueList<NBT::TagFloat>(data.sealevelMeanTemperatureCelsiusPoints,
                                                "sealevelMeanTemperatureCelsiusPoints", "temperature_{}",
                                                NBT::TagFloatId));
    children.push_back(make<NBT::TagFloat>("annualTemperatureVariationCelsius", data.annualTemperatureVariationCelsius));
    children.push_back(make<NBT::TagDouble>("gameYearsElapsed", data.gameYearsElapsed));
    children.push_back(make<NBT::TagInt>("displaySeason", data.displaySeason));
    children.push_back(make<NBT::TagString>("name", data.name));
    // Last, so older readers, which ignore keys they do not know, read the rest.
    children.push_back(make<NBT::TagByte>("paused", int8_t(data.paused ? 1 : 0)));
    return std::make_unique<NBT::TagCompound>("config", std::move(children));
}

// The index is stored as a tag as well as in the compound's name, because readBiome goes by the
// tag; the name serves to route the compound and to label errors.
NBT::TagPtr writeBiome(LayerArrayPacker& packer, const SaveData::Biome& biome, int index) {
    std::vector<NBT::TagPtr> children;
    for (const auto& [key, member] : biomeArrays)
        children.push_back(packer.add(biome.*member, key));
    children.push_back(make<NBT::TagInt>("index", index));
    return std::make_unique<NBT::TagCompound>(fmt::format("biome_{}", index), std::move(children));
}

// Lays the layers out in a fixed order: leading arrays, rock, biomes, trailing arrays, then the
// lists. The arrays are only registered with the packer here; writeWorld runs it afterwards.
// Whether lava is written is decided by its first grid alone, so the lava grids must be held or
// absent together.
NBT::TagPtr writeData(LayerArrayPacker& packer, const SaveData& data) {
    std::vector<NBT::TagPtr> children;
    for (const auto& [key, member] : leadingArrays)
        children.push_back(packer.add(data.*member, key));
    children.push_back(arrayList(packer, data.rockLayers, "rockLayers", "rockLayers{}"));
    for (const auto& [key, member] : rockArrays)
        children.push_back(packer.add(data.*member, key));
    // Gives compounds named biome_0 and biome_1, the prefix by which readData recognises them.
    for (int i = 0; i < 2; ++i)
        children.push_back(writeBiome(packer, data.biomes[i], i));
    for (const auto& [key, member] : trailingArrays)
        children.push_back(packer.add(data.*member, key));
    children.push_back(arrayList(packer, data.biomeAdditional, "biomeAdditional", "biomeAdditional_{}"));
    children.push_back(arrayList(packer, data.rainfallArrays, "rainfall", "rainfall_{}"));
    // Last and only when held, so older readers, which ignore keys they do
    // not know, still read everything else.
    if (data.lava[0].hasData)
        children.push_back(arrayList(packer, data.lava, "lava", "lava_{}"));
    return std::make_unique<NBT::TagCompound>("worldData", std::move(children));
}

// --- reading ---

const NBT::TagList& sizedList(const NBT::Tag& tag, std::size_t count, const char* message) {
    const auto& list = NBT::cast<NBT::TagList>(tag);
    // An exact match is demanded, neither shorter nor longer, so that callers can index the list
    // without bounds checks of their own.
    if (list.children.size() != count)
        throw Exception(message);
    return list;
}

// Sets defaults first, so a save that lacks a key gets a defined value instead of whatever data
// held. The dimensions are the one key without a default here: checkConfig takes a width of 0 to
// mean they were missing, so data should come in fresh. Ranges are left to checkConfig as well.
void readConfig(const NBT::TagCompound& config, SaveData& data) {
    data.rainfallValues = {};
    data.globalRainfallModifier = 1.0f;
    data.rainfallAdvancedMode = true;
    data.yearsPerCycle = 100;
    data.displayYearsElapsed = 1.0f;
    data.sealevelMeanTemperatureCelsiusPoints = {15.0f, 15.0f, 15.0f, 15.0f};
    data.annualTemperatureVariationCelsius = 20.0f;
    data.gameYearsElapsed = 0.0;
    data.displaySeason = 0;
    data.name.clear();
    data.paused = false;
    for (const auto& child : config.children) {
        const std::string& key = child->name;
        if (key == "dimensions") {
            data.dimensions = NBT::toIvec2(NBT::cast<NBT::TagList>(*child));
        } else if (key == "rainfall") {
            const auto& list = sizedList(*child, 8, "Rainfall config should be list with 8 entires");
            for (int i = 0; i < 8; ++i)
                data.rainfallValues[i] = NBT::cast<NBT::TagInt>(*list.children[i]).value;
        } else if (key == "sealevelMeanTemperatureCelsiusPoints") {
            const auto& list = sizedList(*child, 4, "Temperature config should be list with 4 entries");
            for (int i = 0; i < 4; ++i)
                data.sealevelMeanTemperatureCelsiusPoints[i] = NBT::cast<NBT::TagFloat>(*list.children[i]).value;
        } else if (key == "sealevelMeanTemperatureCelsius") {
            // The single-value form is spread over all four points: 12 becomes 12, 12, 12, 12. If
            // a config holds both forms, the one that comes later wins.
            data.sealevelMeanTemperatureCelsiusPoints.fill(NBT::cast<NBT::TagFloat>(*child).value);
        } else if (key == "globalRainfallModifier") {
            data.globalRainfallModifier = NBT::cast<NBT::TagFloat>(*child).value;
        } else if (key == "rainfallAdvancedMode") {
            data.rainfallAdvancedMode = NBT::cast<NBT::TagByte>(*child).value != 0;
        } else if (key == "yearsPerCycle") {
            data.yearsPerCycle = NBT::cast<NBT::TagInt>(*child).value;
        } else if (key == "displayYearsElapsed") {
            data.displayYearsElapsed = NBT::cast<NBT::TagFloat>(*child).value;
        } else if (key == "annualTemperatureVariationCelsius") {
            data.annualTemperatureVariationCelsius = NBT::cast<NBT::TagFloat>(*child).value;
        } else if (key == "gameYearsElapsed") {
            data.gameYearsElapsed = NBT::cast<NBT::TagDouble>(*child).value;
        } else if (key == "displaySeason") {
            data.displaySeason = NBT::cast<NBT::TagInt>(*child).value;
        } else if (key == "name") {
            data.name = NBT::cast<NBT::TagString>(*child).value;
        } else if (key == "paused") {
            data.paused = NBT::cast<NBT::TagByte>(*child).value != 0;
        }
    }
}

// Everything the rest of the game derives from the configuration must stay
// in range: the season picks one of four, the rainfall values one of eight
// attributes, and the size bounds every allocation of the load.
void checkConfig(const SaveData& data) {
    // Asked before the range check, which would also refuse a zero, so that absent dimensions get
    // a message of their own.
    if (data.dimensions.x == 0)
        throw Exception("Failed to parse config: missing dimensions");
    // Both ends are allowed: a side of 1 or of exactly maxSide passes. Later code multiplies the
    // sides as unsigned numbers and relies on them being positive.
    if (data.dimensions.x < 1 || data.dimensions.y < 1 || data.dimensions.x > SaveData::maxSide ||
        data.dimensions.y > SaveData::maxSide)
        throw Exception(fmt::format("World dimensions {} x {} are outside 1 to {} a side", data.dimensions.x,
                                    data.dimensions.y, SaveData::maxSide));
    if (data.displaySeason < 0 || data.displaySeason > 3)
        throw Exception(fmt::format("Display season {} is outside 0 to 3", data.displaySeason));
    for (auto value : data.rainfallValues)
        if (value < 0 || value > 7)
            throw Exception(fmt::format("Rainfall value {} is outside 0 to 7", value));
}

// Goes through the children twice, because the index decides where the layers belong and may come
// after them; writeBiome does put it last.
void readBiome(const NBT::TagCompound& biome, SaveData& data) {
    int index = -1;
    // An "index" of another tag type is passed over and so ends up reported as missing. The same
    // goes for a stored -1, since that value marks "not found".
    for (const auto& child : biome.children)
        if (child->name == "index")
            if (const auto* value = dynamic_cast<const NBT::TagInt*>(child.get()))
                index = value->value;
    if (biome.children.empty() || index == -1)
        throw Exception("Biome should have index tag");
    // Guards the subscript below, as there are only the two biomes that the writer stores.
    if (index != 0 && index != 1)
        throw Exception(fmt::format("Biome index {} is neither 0 nor 1", index));
    // Children that match no key, "index" among them, are skipped. The label passed on joins
    // compound and key, as in "biome_0 coverage", since the key alone would not tell which biome
    // is meant.
    for (const auto& child : biome.children)
        for (const auto& [key, member] : biomeArrays)
            if (child->name == key)
                data.biomes[index].*member = readLayerArray(NBT::cast<NBT::TagByteArray>(*child), data,
                                                            fmt::format("{} {}", biome.name, key));
}

// List entries keep no names in the file; errors name them "list[i]".
template <typename Arrays, typename Read>
void readArrayList(const NBT::Tag& tag, Arrays& arrays, const char* message, Read read) {
    // The expected count is the array's own size, while the message spells its number out;
    // resizing an array in SaveData means changing the text in readData too.
    const auto& list = sizedList(tag, arrays.size(), message);
    for (std::size_t i = 0; i < arrays.size(); ++i)
        arrays[i] = read(NBT::cast<NBT::TagByteArray>(*list.children[i]), fmt::format("{}[{}]", tag.name, i));
}

// True means the key was in one of the tables and its layer has been stored; false leaves the
// child for readData to try as a list or a biome.
bool readPlainArray(const NBT::Tag& child, SaveData& data) {
    auto tryTable = [&](const auto& table) {
        for (const auto& [key, member] : table)
            if (child.name == key) {
                data.*member = readLayerArray(NBT::cast<NBT::TagByteArray>(child), data);
                return true;
            }
        return false;
    };
    // Stops at the first table that has the key. No key is in two tables, so the order of the
    // three does not affect the result.
    return tryTable(leadingArrays) || tryTable(rockArrays) || tryTable(trailingArrays);
}

// Looks at the name alone, not at the tag's type or content, which makes it cheap enough for a
// header read.
bool hasChild(const NBT::TagCompound& compound, const std::string& name) {
    for (const auto& child : compound.children)
        if (child->name == name)
            return true;
    return false;
}

// Expects the dimensions and resolution to be set already, since data is handed to the layer
// readers along with each tag. Layers that the compound lacks are left as they were, and keys
// matching nothing are ignored.
void readData(const NBT::TagCompound& compound, SaveData& data) {
    const auto readFloat = [&data](const NBT::TagByteArray& tag, const std::string& layer) {
        return readLayerArray(tag, data, layer);
    };
    // Used for "biomeAdditional" alone; the other lists go through readFloat. Both lambdas exist
    // to give readArrayList one signature to call.
    const auto readUnsigned = [&data](const NBT::TagByteArray& tag, const std::string& layer) {
        return readUnsignedLayerArray(tag, data, layer);
    };
    for (const auto& child : compound.children) {
        const std::string& key = child->name;
        // The tables come first, and the branches below deal with what has its own shape. The
        // "rainfall" here is a list of eight layers, not the eight integers of the same name in
        // the config.
        if (readPlainArray(*child, data))
            continue;
        if (key == "rockLayers")
            readArrayList(*child, data.rockLayers, "Rock layers should be list with 4 children", readFloat);
        else if (key == "biomeAdditional")
            readArrayList(*child, data.biomeAdditional, "BiomeAdditional should be list with 16 entries", readUnsigned);
        else if (key == "rainfall")
            readArrayList(*child, data.rainfallArrays, "rainfall should be list with 8 entires", readFloat);
        else if (key == "lava")
            readArrayList(*child, data.lava, "lava should be list with 16 entries", readFloat);
        else if (key.size() >= 6 && key.find("biome_") != std::string::npos)
            readBiome(NBT::cast<NBT::TagCompound>(*child), data);
    }
}

} // namespace

namespace {

// The world's own cost and the save's grids, which stay in memory while the
// world is made from them.
Generators::WorldCost loadCost(const SaveData& data) {
    // Called before any layer is decoded, so the root is made from a SaveData that holds only its
    // configuration and resolution.
    auto cost = Generators::WorldCost::of(Generator::rootFromSave(data, SaveData::savedResolution));
    // Each side is widened before the multiplication, so the product is formed in 64 bits. A world
    // of 1000 x 1000 has 1,000,000 cells and adds that many times largestCellBytes() to the
    // memory.
    const std::uint64_t cells = std::uint64_t(data.dimensions.x) * std::uint64_t(data.dimensions.y);
    cost.memoryBytes += cells * SaveData::largestCellBytes();
    return cost;
}

} // namespace

// The three compounds made here, "meta", "config" and "worldData", are the ones readWorld insists
// on. The result is named "world".
std::unique_ptr<NBT::TagCompound> writeWorld(const SaveData& data) {
    std::vector<NBT::TagPtr> meta;
    meta.push_back(make<NBT::TagInt>("version", 1));
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagCompound>("meta", std::move(meta)));
    children.push_back(writeConfig(data));
    LayerArrayPacker packer;
    children.push_back(writeData(packer, data));
    // Has to follow writeData, which registers the arrays, and come before the tree is handed out.
    packer.run();
    return std::make_unique<NBT::TagCompound>("world", std::move(children));
}

// The children may come in any order, so they are gathered first and judged afterwards. The checks
// up to the land heights run in both modes; a header read then returns the configuration with no
// layer decoded.
SaveData readWorld(const NBT::Tag& tag, ReadMode mode, const Generators::MachineLimits& machine) {
    const auto& world = NBT::cast<NBT::TagCompound>(tag);
    // These point into the tree of `tag` and own nothing; null after the loop means the child was
    // absent. The layers are accepted under "data" as well as "worldData", the name the writer
    // uses.
    const NBT::TagCompound* dataCompound = nullptr;
    const NBT::Tag* config = nullptr;
    const NBT::Tag* meta = nullptr;
    for (const auto& child : world.children) {
        if (child->name == "data" || child->name == "worldData")
            dataCompound = &NBT::cast<NBT::TagCompound>(*child);
        else if (child->name == "config")
            config = child.get();
        else if (child->name == "meta")
            meta = child.get();
    }
    // The header read looks at the same tree as the full one, so a save the
    // list shows is one the load accepts, as far as its structure goes.
    if (!dataCompound)
        throw Exception("No data tag found");
    if (!config)
        throw Exception("No config tag found");
    if (!meta)
        throw Exception("No meta tag found");

    SaveData data;
    readConfig(NBT::cast<NBT::TagCompound>(*config), data);
    checkConfig(data);
    // The resolution is a constant and not something the file states. It is set before loadCost
    // and readData, which both receive data.
    data.resolution = SaveData::savedResolution;
    // The version's number steers nothing here; the tag only has to pass the cast to an integer. A
    // meta without a version is accepted.
    for (const auto& child : NBT::cast<NBT::TagCompound>(*meta).children)
        if (child->name == "version")
            NBT::cast<NBT::TagInt>(*child);
    // A world is never made from defaults in place of the player's land.
    if (!hasChild(*dataCompound, "landHeights"))
        throw Exception("The world data holds no land heights: the save is damaged");
    if (mode == ReadMode::Full) {
        // A few megabytes of file may claim a world of a gigabyte a layer;
        // one this machine could not make anyway costs nothing to refuse.
        machine.check(data.dimensions, loadCost(data));
        readData(*dataCompound, data);
    }
    return data;
}

} // namespace Simulation::Worlds::Serialisation
