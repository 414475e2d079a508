#pragma once

// What the plant tools read from the biome source and derive from a plant's
// name: the plants the biomes name, and each plant's size and colours. The
// atlas views and the plant models follow the same rules, so a model and its
// billboard agree.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct Biome {
    std::string name;
    std::vector<std::string> plants;
};

inline std::vector<Biome> readBiomes(const std::filesystem::path& source) {
    std::ifstream in(source);
    if (!in)
        throw std::runtime_error("cannot read " + source.string());
    std::vector<Biome> biomes;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "biome") {
            biomes.push_back({});
            words >> biomes.back().name;
        } else if ((word == "trees" || word == "shrubs") && !biomes.empty()) {
            std::string name;
            float weight;
            while (words >> name >> weight)
                biomes.back().plants.push_back(name);
        }
    }
    return biomes;
}

// Every plant the biomes name, in first-named order.
inline std::vector<std::string> plantNames(const std::vector<Biome>& biomes) {
    std::vector<std::string> names;
    for (const auto& biome : biomes)
        for (const auto& name : biome.plants)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    return names;
}

inline std::uint32_t hashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (char c : text)
        h = (h ^ std::uint8_t(c)) * 16777619u;
    return h;
}

struct PlantShape {
    float height;        // world units
    float width;         // world units
    float crownBottom;   // share of the height where the crown starts
    float crownWidth;    // share of the width
    std::array<std::uint8_t, 3> crown;
    std::array<std::uint8_t, 3> trunk;
    bool shrub;
};

inline bool isShrub(const std::string& name) {
    for (const char* shrub : {"fern", "bush", "heather", "sagebrush", "cactus", "reed", "dwarf_birch"})
        if (name == shrub)
            return true;
    return false;
}

// Trees are tall with a crown over a bare trunk; shrubs low and round.
inline PlantShape plantShape(const std::string& name) {
    const bool shrub = isShrub(name);
    const std::uint32_t h = hashOf(name);
    const auto pick = [&](int shift, int range) { return int((h >> shift) % std::uint32_t(range)); };
    PlantShape shape;
    shape.shrub = shrub;
    shape.height = shrub ? 1.5f + float(pick(0, 10)) * 0.1f : 10.0f + float(pick(0, 12));
    shape.width = shrub ? 1.5f : 5.0f + float(pick(4, 4));
    shape.crownBottom = shrub ? 0.05f : 0.25f + float(pick(8, 4)) * 0.05f;
    shape.crownWidth = shrub ? 0.9f : 0.6f + float(pick(12, 4)) * 0.08f;
    shape.crown = {std::uint8_t(40 + pick(16, 40)), std::uint8_t(90 + pick(20, 60)), std::uint8_t(30 + pick(24, 30))};
    shape.trunk = {std::uint8_t(80 + pick(26, 30)), 60, 40};
    return shape;
}
