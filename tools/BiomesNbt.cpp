// Turns the biome text source (tools/biomes/biomes.txt, its format described
// at its top) into the biome definition file the game reads.
//
// Usage: generate_biomes_nbt <biomes.txt> <biomes.nbt>
#include "Simulation/Biomes/DefinitionFiles.h"
#include "Simulation/Data/Layers/BiomeIds.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Simulation::Biomes::BiomeDefinition;
using Simulation::Biomes::BiomePlantInstance;
using Simulation::Biomes::LightingHour;

using Lighting = std::array<LightingHour, BiomeDefinition::hourCount>;

// Reads the text source line by line for all the parsing functions below. They share one object,
// so each goes on where the last stopped, and errors carry the current line number.
class Source {
public:
    explicit Source(const std::string& path) : file(path) {
        if (!file)
            throw std::runtime_error("cannot open " + path);
    }

    // The next line that is neither empty nor a comment, split into words.
    bool next(std::vector<std::string>& words) {
        std::string line;
        while (std::getline(file, line)) {
            // Counts empty and comment lines too, so that the number in an error matches the line
            // in the file.
            ++number;
            const auto hash = line.find('#');
            // A comment may also follow words on the same line; what stands before the # is kept.
            if (hash != std::string::npos)
                line.erase(hash);
            std::istringstream split(line);
            words.clear();
            for (std::string word; split >> word;)
                words.push_back(word);
            if (!words.empty())
                return true;
        }
        // At the end of the file words may be empty or still hold the last line, so callers must
        // test the result before they trust it.
        return false;
    }

    // Since this never returns, numberOf can end in it without a return value.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("line " + std::to_string(number) + ": " + what);
    }

    float numberOf(const std::string& word) const {
        try {
            std::size_t used = 0;
            const float value = std::stof(word, &used);
            // The whole word must be used up. For "12x" std::stof reads 12 and uses 2 of 3
            // characters, so the word is refused. A word it cannot read at all throws, and the
            // empty handler leads to the same error.
            if (used == word.size())
                return value;
        } catch (const std::exception&) {
        }
        fail("not a number: " + word);
    }

private:
    std::ifstream file;
    int number = 0;
};

Lighting readLighting(Source& source) {
    Lighting table;
    std::vector<std::string> words;
    for (auto& hour : table) {
        // Fifteen words: four directions of three values and the three bars between them.
        if (!source.next(words) || words.size() != 4 * 3 + 3)
            source.fail("a lighting hour needs four directions of three values");
        for (int d = 0; d < LightingHour::directionCount; ++d) {
            // Each direction takes four places, its values and a bar. Direction 1 starts at word 4
            // with its bar at word 3, and direction 3 covers words 12 to 14.
            const std::size_t at = std::size_t(d) * 4;
            if (d > 0 && words[at - 1] != "|")
                source.fail("directions are separated by |");
            hour.lightingDirections[std::size_t(d)] = {source.numberOf(words[at]), source.numberOf(words[at + 1]),
                                                       source.numberOf(words[at + 2])};
        }
    }
    // Also catches a table with too many hours, as the extra line is not "end".
    if (!source.next(words) || words != std::vector<std::string>{"end"})
        source.fail("a lighting table has 14 hours, then end");
    return table;
}

std::vector<BiomePlantInstance> readInstances(Source& source, const std::vector<std::string>& words) {
    // The key and its pairs make an odd count: 5 words are two plants with weights. The key alone
    // is accepted and gives an empty list.
    if (words.size() % 2 != 1)
        source.fail(words[0] + " needs pairs of a plant name and a weight");
    std::vector<BiomePlantInstance> instances;
    for (std::size_t i = 1; i < words.size(); i += 2)
        instances.push_back({words[i], source.numberOf(words[i + 1])});
    return instances;
}

BiomeDefinition readBiome(Source& source, const std::string& name, const std::map<std::string, Lighting>& tables) {
    BiomeDefinition biome;
    biome.name = name;
    bool lit = false;
    std::vector<std::string> words;
    // Lines may come in any order. One with a known key but the wrong number of words falls
    // through to the same error as an unknown key.
    while (source.next(words) && words[0] != "end") {
        const std::string& key = words[0];
        if (key == "trees" || key == "shrubs") {
            (key == "trees" ? biome.trees : biome.shrubs) = readInstances(source, words);
        } else if (key == "coverage" && words.size() == 3) {
            biome.normalTreeCoverage = source.numberOf(words[1]);
            biome.winterTreeCoverage = source.numberOf(words[2]);
        } else if (key == "noise" && words.size() == 3) {
            biome.treeUnderlayNoiseDivisor = source.numberOf(words[1]);
            biome.treeLitNoiseDivisor = source.numberOf(words[2]);
        } else if (key == "underlay" && words.size() == 2) {
            // Goes through the float reader, so a word that is not a number is reported with its
            // line.
            biome.underlayIndex = int(source.numberOf(words[1]));
        } else if (key == "lighting" && words.size() == 2 && tables.count(words[1])) {
            // Only tables read so far are known, so a table must stand above the biomes that name
            // it.
            biome.lightingHours = tables.at(words[1]);
            lit = true;
        } else {
            source.fail("not understood in biome " + name + ": " + key);
        }
    }
    // Tells a proper end from the end of the file, where words is empty or holds some other line.
    if (words.empty() || words[0] != "end")
        source.fail("biome " + name + " has no end");
    // Lighting is the one entry a biome must have; for the others the definition keeps the values
    // it started with.
    if (!lit)
        source.fail("biome " + name + " names no lighting table");
    return biome;
}

std::vector<BiomeDefinition> readSource(const std::string& path) {
    Source source(path);
    std::map<std::string, Lighting> tables;
    std::vector<BiomeDefinition> biomes;
    std::vector<std::string> words;
    while (source.next(words)) {
        if (words.size() == 2 && words[0] == "lighting")
            tables[words[1]] = readLighting(source);
        else if (words.size() == 2 && words[0] == "biome")
            biomes.push_back(readBiome(source, words[1], tables));
        else
            source.fail("expected lighting NAME or biome NAME");
    }
    // Ids count the biome blocks alone, so lighting tables between them do not shift the numbers.
    for (std::size_t i = 0; i < biomes.size(); ++i)
        biomes[i].id = int(i);
    return biomes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <biomes.txt> <biomes.nbt>\n", argv[0]);
        return 2;
    }
    try {
        const std::vector<BiomeDefinition> biomes = readSource(argv[1]);
        namespace BiomeIds = Simulation::Data::Layers::BiomeIds;
        // Compared first, so that the loop below can use one index for both lists.
        if (biomes.size() != BiomeIds::all.size())
            throw std::runtime_error("there are " + std::to_string(biomes.size()) + " biomes, not " +
                                     std::to_string(BiomeIds::all.size()));
        // A definition's id is its place in the file; the biome pass and every
        // table of the game know the biomes by the game's list.
        for (std::size_t i = 0; i < biomes.size(); ++i)
            if (biomes[i].name != BiomeIds::all[i].name)
                throw std::runtime_error("biome " + std::to_string(i) + " is " + biomes[i].name + ", the game's list has " +
                                         std::string(BiomeIds::all[i].name) + " there");
        // Reached only when the whole source has been read and matches the game's list, so a bad
        // source leaves an existing output file as it was.
        Simulation::Biomes::writeBiomeConfig(biomes, argv[2]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", argv[1], failure.what());
        return 1;
    }
    return 0;
}
