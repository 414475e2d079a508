#version 450
// The shrubs pass: one shrub or none per candidate of a shrubs chunk,
// never where the trees chunk has a tree.
//
// The candidate belongs to its cell's first biome with the probability of
// that biome's coverage, else to the second. A shrub stands there with the
// probability SHRUB_CHANCE x (0.5 + the cell's grass coverage) x
// PLANT_DENSITY_MULTIPLIER; which shrub, by a draw against the biome's
// cumulative shrub slots; the water rule is the trees'. Units of the
// outputs: operations/plants/placement.glsl.
layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec2 shrubs_size;
uniform int shrubs_resolution;
uniform ivec2 shrubs_offset;

layout(binding = 0) uniform sampler2DRect waterHeights;  // water row 0
layout(binding = 1) uniform sampler2DRect candidates;    // plants row 0
layout(binding = 2) uniform sampler2DRect dataPositions; // plants row 1
layout(binding = 3) uniform sampler2DRect biome1;        // biome row 0
layout(binding = 4) uniform sampler2DRect biome2;        // biome row 1
layout(binding = 5) uniform sampler2DRect grass;         // biome row 2
layout(binding = 6) uniform sampler2D palette;
layout(binding = 7) uniform sampler2DRect treesHere;     // trees row 0

layout(rgba32f, binding = 0) writeonly uniform image2DRect shrubsOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect coloursOut;
layout(rgba32f, binding = 2) writeonly uniform image2DRect debugOut;

#include "operations/plants/placement.glsl"

const float SHRUB_CHANCE = 0.2;

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, shrubs_size)))
        return;
    ivec2 global = shrubs_offset + cell;
    vec4 candidate = texelFetch(candidates, cell);
    vec2 candidateOffset = vec2(candidate[PLANT_GROUND_OFFSET_X], candidate[PLANT_GROUND_OFFSET_Z]);
    vec2 world = (vec2(global) + 0.5 + candidateOffset) * scaleOf(shrubs_resolution);
    ivec2 biomeCell = clamp(ivec2(floor(world / scaleOf(biome_resolution))), ivec2(0), biome_size - 1);
    vec4 first = texelFetch(biome1, biomeCell);
    vec4 second = texelFetch(biome2, biomeCell);
    vec4 cover = texelFetch(grass, biomeCell);
    vec4 chosen = random(global, 11u) < first[BIOME_BIOME1_COVERAGE] ? first : second;
    int id = biomeId(chosen);

    int plant = 0;
    bool treeHere = texelFetch(treesHere, cell)[PLANTS_TYPE] != 0.0;
    if (!treeHere && random(global, 12u) < SHRUB_CHANCE * (0.5 + cover[BIOME_GRASS_COVERAGE]) * PLANT_DENSITY_MULTIPLIER)
        plant = shrubFromSlots(id, random(global, 13u));
    float waterDepth = candidate[PLANT_GROUND_WATER_SURFACE] - candidate[PLANT_GROUND_HEIGHT];
    if (plant != 0 && !standsIn(plant, waterDepth))
        plant = 0;

    float rotation = noiseAt(global).g * 2.0 * PI;
    float size = 0.8 + 0.4 * random(global, 14u);
    float height = plantHeight(plant) * GLOBAL_OBJECT_SCALE * size;
    vec3 tint = mix(paletteColour(id, BIOME_PALETTE_SHRUBS), vec3(0.8, 0.45, 0.2), cover[BIOME_SHRUBS_COLOUR] * 0.5);
    // One store a row whatever stands here: llvmpipe would run the stores
    // of both sides of a branch.
    bool none = plant == 0;
    imageStore(shrubsOut, cell, none ? vec4(0.0) : plantRow(plant, 2.0, rotation, height));
    imageStore(coloursOut, cell, none ? vec4(0.0) : colourRow(tint));
    if (WRITE_DEBUG) {
        ivec2 debugCell = ivec2(floor(world / scaleOf(water_resolution)));
        if (all(greaterThanEqual(debugCell, ivec2(0))) && all(lessThan(debugCell, water_size)))
            imageStore(debugOut, debugCell, vec4(float(plant), float(id), waterDepth, 2.0));
    }
}
