// What the tree and shrub passes share: where a candidate is, which of its
// cell's two biomes it belongs to, which plant a slot list gives, and
// whether that plant can stand in the water there.
//
// Output units (trees and shrubs rows alike), for the plant meshes:
//   "texture"  the plant's index in the biomes manager's plant list (0, the
//              plant "nothing", where no plant stands);
//   "type"     1 a tree, 2 a shrub, 0 nothing (the object types' numbers);
//   "rotation" about the vertical, radians in [0, 2 pi);
//   "height"   world units: the plant's height x GLOBAL_OBJECT_SCALE x a
//              size between 0.8 and 1.2;
//   "red", "green", "blue" the plant's tint, 0 to 1: the biome's palette
//              colour (palette row 2 for trees, 3 for shrubs) darkened by the
//              cell's growth.
#include "operations/plants/biome_buffers.glsl"

uniform int step_count;
uniform ivec2 DATA_OFFSET;
uniform ivec2 water_size;
uniform int water_resolution;
uniform ivec2 biome_size;
uniform int biome_resolution;
uniform bool WRITE_DEBUG;
uniform float PLANT_DENSITY_MULTIPLIER;
uniform float GLOBAL_OBJECT_SCALE;
uniform sampler2D noiseTexture;
uniform vec2 noiseTextureSize;

const float PI = 3.14159265;
const int BIOME_COUNT = 16;

float scaleOf(int resolution) { return resolution > 0 ? float(resolution) : 1.0 / float(-resolution); }

// Independent numbers in [0, 1) per global cell and purpose.
float random(ivec2 cell, uint purpose) {
    uint h = uint(cell.x) * 1597334677u ^ uint(cell.y) * 3812015801u ^ purpose * 2654435769u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    return float(h >> 8) / 16777216.0;
}

// The white noise image at the cell, tiled.
vec3 noiseAt(ivec2 cell) {
    ivec2 size = max(ivec2(noiseTextureSize), ivec2(1));
    return texelFetch(noiseTexture, ivec2(uvec2(cell) % uvec2(size)), 0).rgb;
}

int biomeId(vec4 biomeTexel) { return clamp(int(round(biomeTexel.x * 255.0)), 0, BIOME_COUNT - 1); }

// The first slot whose cumulative probability is above the draw; 0 (no
// plant) past the last, which a missing plant's weight leaves open. Read in
// place: a slot list passed by value would be copied out of the buffer.
int treeFromSlots(int biome, float draw) {
    for (int i = 0; i < 16; ++i)
        if (draw < biomes[biome].trees[i].cumulative)
            return biomes[biome].trees[i].plant;
    return 0;
}

int shrubFromSlots(int biome, float draw) {
    for (int i = 0; i < 16; ++i)
        if (draw < biomes[biome].shrubs[i].cumulative)
            return biomes[biome].shrubs[i].plant;
    return 0;
}

// Deep water drowns every plant but those that float.
bool standsIn(int plant, float waterDepth) {
    return plants[plant].floatsOnWater != 0.0 || waterDepth <= plants[plant].maxWaterDepth;
}

vec3 paletteColour(int id, int row) {
    ivec2 size = textureSize(palette, 0);
    if (row >= size.y)
        return vec3(1.0);
    return texelFetch(palette, ivec2(clamp(id, 0, size.x - 1), row), 0).rgb;
}
