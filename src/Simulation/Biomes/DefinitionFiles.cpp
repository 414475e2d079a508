/*
 * Reads and writes the plant and biome files through shared templates, which take the record type
 * and the tag names from their callers. A read parses the whole file, checks its outer shape,
 * converts each list element with Record::fromTag and then numbers the records by position. A
 * write builds the tag tree and its bytes in memory before saving, which also lets
 * biomeConfigBytes give out the bytes without a file.
 */
#include "Simulation/Biomes/DefinitionFiles.h"

#include "Simulation/Biomes/RecordTags.h"

#include "Util/Serialisation/Buffer.h"
#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/NBT/Parser.h"

namespace Simulation::Biomes {

using namespace RecordTags;

namespace {

constexpr std::uint64_t initialCapacity = 1024 * 1024;

// Reads a file of one root compound holding one list, each element as a
// Record. Every failure past opening the file names the file; the file's own
// FileNotLoadable passes through as it is.
template <typename Record>
std::vector<Record> readConfig(const std::filesystem::path& path, const std::string& failed) {
    try {
        Util::Serialisation::FileStream stream(path);
        const std::vector<TagPtr> tags = Parser().readTags(stream);
        if (tags.size() != 1)
            throw FileNotLoadable(path, failed + "should be one root tag");
        const TagCompound& root = cast<TagCompound>(*tags.front());
        // Carries no path itself; the handler below adds the path and the prefix.
        if (root.children.size() != 1)
            throw ParseError("root should have one child");
        std::vector<Record> records;
        for (const TagPtr& element : listOf(*root.children.front()).children)
            records.push_back(Record::fromTag(*element));
        return records;
    } catch (const FileNotLoadable&) {
        // This also covers the root tag error above, which already has its path and prefix.
        throw;
    } catch (const Exception& failure) {
        throw FileNotLoadable(path, failed + failure.message);
    }
}

template <typename Record>
Util::Serialisation::Buffer configBuffer(const std::vector<Record>& records, const char* listName,
                                         const char* elementName) {
    std::vector<TagPtr> elements;
    for (const Record& record : records)
        elements.push_back(record.toTag(elementName));
    TagCompound root("root");
    root.children.push_back(compoundList(std::move(elements), listName));
    Util::Serialisation::Buffer buffer(initialCapacity);
    root.write(buffer);
    return buffer;
}

template <typename Record>
void writeConfig(const std::vector<Record>& records, const char* listName, const char* elementName,
                 const std::filesystem::path& path) {
    configBuffer(records, listName, elementName).save(path);
}

} // namespace

std::vector<PlantDefinition> readPlantConfig(const std::filesystem::path& path) {
    std::vector<PlantDefinition> plants = readConfig<PlantDefinition>(path, "Parsing plant config failed - ");
    // The third plant in the file gets 3. Manager puts its own plant in front at 0, so the index
    // then equals the position in its list.
    for (std::size_t i = 0; i < plants.size(); ++i)
        plants[i].index = std::int32_t(i + 1);
    return plants;
}

std::vector<BiomeDefinition> readBiomeConfig(const std::filesystem::path& path) {
    std::vector<BiomeDefinition> biomes = readConfig<BiomeDefinition>(path, "Parsing biome config failed - ");
    // The id stored in the file must be there but its value has no effect: the first biome becomes
    // 0, whatever the file says.
    for (std::size_t i = 0; i < biomes.size(); ++i)
        biomes[i].id = std::int32_t(i);
    return biomes;
}

void writePlantConfig(const std::vector<PlantDefinition>& plants, const std::filesystem::path& path) {
    writeConfig(plants, "plants", "plant", path);
}

void writeBiomeConfig(const std::vector<BiomeDefinition>& biomes, const std::filesystem::path& path) {
    writeConfig(biomes, "biomes", "biome", path);
}

std::string biomeConfigBytes(const std::vector<BiomeDefinition>& biomes) {
    const auto buffer = configBuffer(biomes, "biomes", "biome");
    // Pointer and length are both given, since the bytes can contain zeros that would end a C
    // string.
    return {reinterpret_cast<const char*>(buffer.data()), std::size_t(buffer.getSize())};
}

std::unique_ptr<TagString> makeNameTag(const std::string& text) { return std::make_unique<TagString>("name", text); }

} // namespace Simulation::Biomes
