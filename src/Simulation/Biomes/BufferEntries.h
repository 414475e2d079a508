#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>

// The biomes manager's GPU records. They follow the shader-storage layout
// byte for byte, zero words included, so they are uploaded without
// conversion; the plant shaders declare the same structs
// (operations/plants/biome_buffers.glsl).
namespace Simulation::Biomes {

// One rendered view of a plant, as texture coordinates into the atlases.
struct PlantViewEntry {
    // The centre of the view's first pixel.
    glm::vec2 textureCoordinate{0.0f};
    // From the first to the last pixel centre.
    glm::vec2 extent{0.0f};
    std::int32_t layer = 0;
    std::int32_t padding = 0;
    std::array<glm::vec2, 6> vertexPositions{};
};
static_assert(sizeof(PlantViewEntry) == 72);

struct PlantBufferEntry {
    static constexpr int viewCount = 36;

    float height = 0.0f;
    float width = 0.0f;
    float trunkColour[3] = {0.0f, 0.0f, 0.0f};
    float renderBillboards = 0.0f;
    float floatsOnWater = 0.0f;
    float maxWaterDepth = 0.0f;
    std::array<PlantViewEntry, viewCount> views{};
};
static_assert(sizeof(PlantBufferEntry) == 2624);

// A plant index with the cumulative probability up to and including it.
struct PlantSlot {
    std::int32_t plant = 0;
    float cumulative = 1.0f;
};
static_assert(sizeof(PlantSlot) == 8);

struct LightingEntry {
    float treeLitPercent = 0.0f;
    float diffuseForLit = 0.0f;
    float underlayLitPercent = 0.0f;
    std::int32_t padding = 0;
};

struct BiomeBufferEntry {
    static constexpr int slotCount = 16;
    static constexpr int hourCount = 14;
    static constexpr int directionCount = 4;

    std::array<PlantSlot, slotCount> trees{};
    std::array<PlantSlot, slotCount> shrubs{};
    std::array<std::array<LightingEntry, directionCount>, hourCount> lightingHours{};
    float normalTreeCoverage = 0.0f;
    float winterTreeCoverage = 0.0f;
    float treeUnderlayNoiseDivisor = 0.0f;
    float treeLitNoiseDivisor = 0.0f;
    std::int32_t underlayIndex = 0;
    std::int32_t padding[3] = {0, 0, 0};
};
static_assert(sizeof(BiomeBufferEntry) == 1184);

// A building the plants keep clear of: ground position, radius and whether
// the entry holds a building at all.
struct ExistingBuilding {
    float x = 0.0f;
    float y = 0.0f;
    float radius = 512.0f;
    float presence = 0.0f;
};
static_assert(sizeof(ExistingBuilding) == 16);

// Currency types by biome id, 9 rows of 16.
using YieldRow = std::array<float, 16>;
static_assert(sizeof(YieldRow) == 64);

} // namespace Simulation::Biomes
