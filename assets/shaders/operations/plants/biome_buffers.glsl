// The biomes manager's shader-storage buffers, laid out as its records
// (Simulation/Biomes/BufferEntries.h) byte for byte.

#include "operations/plants/plant_record.glsl"

// A plant index and the cumulative probability up to it; empty (0, 1.0).
struct PlantSlot {
    int plant;
    float cumulative;
};

struct Lighting {
    float treeLitPercent;
    float diffuseForLit;
    float underlayLitPercent;
    int padding;
};

struct Biome {
    PlantSlot trees[16];
    PlantSlot shrubs[16];
    Lighting lightingHours[56]; // 14 hours x 4 directions
    float normalTreeCoverage;
    float winterTreeCoverage;
    float treeUnderlayNoiseDivisor;
    float treeLitNoiseDivisor;
    int underlayIndex;
    int padding[3];
};

layout(std430, binding = 0) readonly buffer PlantBuffer { Plant plants[]; };
layout(std430, binding = 1) readonly buffer BiomeBuffer { Biome biomes[]; };
layout(std430, binding = 2) readonly buffer YieldBuffer { float yields[]; }; // 9 rows of 16 biome ids
layout(std430, binding = 3) readonly buffer ExistingBuildingsBuffer { vec4 existingBuildings[8]; }; // x, y, radius, presence
