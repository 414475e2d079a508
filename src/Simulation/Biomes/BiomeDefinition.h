#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Simulation::Biomes {

// A plant of a biome with its weight among the biome's trees or shrubs.
struct BiomePlantInstance {
    std::string name;
    float probability = 0.0f;

    static BiomePlantInstance fromTag(const Util::Serialisation::NBT::Tag& tag);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag(const std::string& name) const;
};

// How one light direction lights the biome's trees and underlay.
struct LightingInfo {
    float treeLitPercent = 0.0f;
    float diffuseForLit = 0.0f;
    float underlayLitPercent = 0.0f;

    static LightingInfo fromTag(const Util::Serialisation::NBT::Tag& tag);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag(const std::string& name) const;
};

struct LightingHour {
    static constexpr int directionCount = 4;

    std::array<LightingInfo, directionCount> lightingDirections{};

    static LightingHour fromTag(const Util::Serialisation::NBT::Tag& tag);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag(const std::string& name) const;
};

// One of the sixteen biomes: its plants, lighting and coverages.
struct BiomeDefinition {
    static constexpr int hourCount = 14;

    std::string name;
    // After reading, the biome's position in its file.
    std::int32_t id = 0;
    std::vector<BiomePlantInstance> trees;
    std::vector<BiomePlantInstance> shrubs;
    std::array<LightingHour, hourCount> lightingHours{};
    float normalTreeCoverage = 1.0f;
    float winterTreeCoverage = 0.0f;
    float treeUnderlayNoiseDivisor = 1.0f;
    float treeLitNoiseDivisor = 1.0f;
    std::int32_t underlayIndex = 1;

    static BiomeDefinition fromTag(const Util::Serialisation::NBT::Tag& tag);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag(const std::string& name) const;
};

} // namespace Simulation::Biomes
