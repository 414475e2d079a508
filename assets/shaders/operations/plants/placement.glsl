// What the tree and shrub passes share: their inputs and outputs, where a
// candidate is, which plant a slot list gives, whether that plant can stand
// in the water there, and the rows written for it. Each pass declares its
// own chunk's size, resolution and offset and its inputs from binding 5 on
// (the palette among them) before it includes this.
//
// Output units (trees and shrubs rows alike), for the plant meshes:
//   "texture"  the plant's index in the biomes manager's plant list (0, the
//              plant "nothing", where no plant stands);
//   "type"     1 a tree, 2 a shrub, 0 nothing (the object types' numbers);
//   "rotation" about the vertical, radians in [0, 2 pi);
//   "height"   world units: the plant's height x GLOBAL_OBJECT_SCALE x a
//              size between 0.8 and 1.2;
//   "red", "green", "blue" the plant's tint, 0 to 1: the biome's palette
//              colour (palette row BIOME_PALETTE_TREES for trees,
//              BIOME_PALETTE_SHRUBS for shrubs) darkened by the cell's growth;
//   "alpha"    1 where a plant stands (0, with the rest of the row, where
//              none does).

#include "generated/layer_layout.glsl"
#include "generated/biome_ids.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(binding = 0) uniform sampler2DRect waterHeights;  // water row 0
layout(binding = 1) uniform sampler2DRect candidates;    // plants row 0
layout(binding = 2) uniform sampler2DRect dataPositions; // plants row 1
layout(binding = 3) uniform sampler2DRect biome1;        // biome row 0
layout(binding = 4) uniform sampler2DRect biome2;        // biome row 1

layout(rgba32f, binding = 0) writeonly uniform image2DRect plantsOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect coloursOut;
layout(rgba32f, binding = 2) writeonly uniform image2DRect debugOut;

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

// A texel of biome row 0 or 1: both keep the id in the same channel.
int biomeId(vec4 biomeTexel) { return clamp(int(round(biomeTexel[BIOME_BIOME1_ID] * 255.0)), 0, BIOME_COUNT - 1); }

// The biomes manager's plant and biome buffers, seen as buffer textures
// (Simulation/Data/Operations/PlantPlacement.cpp checks the numbers below
// against the records): llvmpipe reads a storage buffer at a different
// place per invocation one invocation at a time, a texture for all of them
// at once. Texel n holds bytes 16 n to 16 n + 15 of a record; the biome
// table's words come as integers, so a plant index's bits pass through no
// float conversion, and a probability is its word taken as a float.
layout(binding = 13) uniform samplerBuffer plantTable;
layout(binding = 14) uniform isamplerBuffer biomeTable;

const int PLANT_TEXELS = 164;       // a plant record
const int BIOME_TEXELS = 74;        // a biome record
const int TREE_SLOTS_TEXEL = 0;     // 16 tree slots, two a texel
const int SHRUB_SLOTS_TEXEL = 8;    // 16 shrub slots
const int COVERAGE_TEXEL = 72;      // "normalTreeCoverage" in x

float normalTreeCoverage(int biome) {
    return intBitsToFloat(texelFetch(biomeTable, biome * BIOME_TEXELS + COVERAGE_TEXEL).x);
}

// The first slot whose cumulative probability is above the draw; 0 (no
// plant) past the last, which a missing plant's weight leaves open. Two
// slots a texel.
int plantFromSlots(int firstTexel, float draw) {
    for (int i = 0; i < 8; ++i) {
        ivec4 pair = texelFetch(biomeTable, firstTexel + i);
        if (draw < intBitsToFloat(pair.y))
            return pair.x;
        if (draw < intBitsToFloat(pair.w))
            return pair.z;
    }
    return 0;
}

int treeFromSlots(int biome, float draw) { return plantFromSlots(biome * BIOME_TEXELS + TREE_SLOTS_TEXEL, draw); }
int shrubFromSlots(int biome, float draw) { return plantFromSlots(biome * BIOME_TEXELS + SHRUB_SLOTS_TEXEL, draw); }

float plantHeight(int plant) { return texelFetch(plantTable, plant * PLANT_TEXELS).x; }

// Deep water drowns every plant but those that float.
bool standsIn(int plant, float waterDepth) {
    vec4 water = texelFetch(plantTable, plant * PLANT_TEXELS + 1); // floatsOnWater in z, maxWaterDepth in w
    return water.z != 0.0 || waterDepth <= water.w;
}

vec3 paletteColour(int id, int row) {
    ivec2 size = textureSize(palette, 0);
    if (row >= size.y)
        return vec3(1.0);
    return texelFetch(palette, ivec2(clamp(id, 0, size.x - 1), row), 0).rgb;
}

// Row 0 of the trees and shrubs layers, in the layout the object jobs read.
vec4 plantRow(int plant, float type, float rotation, float height) {
    vec4 row;
    row[PLANTS_PLANT] = float(plant);
    row[PLANTS_TYPE] = type;
    row[PLANTS_ROTATION] = rotation;
    row[PLANTS_HEIGHT] = height;
    return row;
}

// Row 1: the plant's tint, whole.
vec4 colourRow(vec3 tint) {
    vec4 row;
    row[PLANTS_RED] = tint.r;
    row[PLANTS_GREEN] = tint.g;
    row[PLANTS_BLUE] = tint.b;
    row[PLANTS_ALPHA] = 1.0;
    return row;
}

// A candidate of the pass's chunk: its cell there and in the world's grid,
// its ground, where it stands in world units, and the texels of its cell's
// two biomes.
struct Candidate {
    ivec2 cell;
    ivec2 global;
    vec4 ground;
    vec2 world;
    ivec2 biomeCell;
    vec4 first;
    vec4 second;
};

// The invocation's candidate in a chunk of `size` cells at `offset` in the
// world's grid; false past the chunk's last cell.
bool readCandidate(ivec2 size, ivec2 offset, int resolution, out Candidate candidate) {
    candidate.cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(candidate.cell, size)))
        return false;
    candidate.global = offset + candidate.cell;
    candidate.ground = texelFetch(candidates, candidate.cell);
    vec2 shift = vec2(candidate.ground[PLANT_GROUND_OFFSET_X], candidate.ground[PLANT_GROUND_OFFSET_Z]);
    candidate.world = (vec2(candidate.global) + 0.5 + shift) * scaleOf(resolution);
    candidate.biomeCell = clamp(ivec2(floor(candidate.world / scaleOf(biome_resolution))), ivec2(0), biome_size - 1);
    candidate.first = texelFetch(biome1, candidate.biomeCell);
    candidate.second = texelFetch(biome2, candidate.biomeCell);
    return true;
}

float waterDepthAt(Candidate candidate) {
    return candidate.ground[PLANT_GROUND_WATER_SURFACE] - candidate.ground[PLANT_GROUND_HEIGHT];
}

// The candidate's two rows (zero where no plant stands) and, when asked, its
// debug texel: one store a row whatever stands here, as llvmpipe would run
// the stores of both sides of a branch.
void storePlant(Candidate candidate, int plant, float type, float rotation, float height, vec3 tint, int id,
                float waterDepth) {
    bool none = plant == 0;
    imageStore(plantsOut, candidate.cell, none ? vec4(0.0) : plantRow(plant, type, rotation, height));
    imageStore(coloursOut, candidate.cell, none ? vec4(0.0) : colourRow(tint));
    if (WRITE_DEBUG) {
        ivec2 debugCell = ivec2(floor(candidate.world / scaleOf(water_resolution)));
        if (all(greaterThanEqual(debugCell, ivec2(0))) && all(lessThan(debugCell, water_size)))
            imageStore(debugOut, debugCell, vec4(float(plant), float(id), waterDepth, type));
    }
}
