#version 450
// The trees pass: one tree or none per candidate of a trees chunk.
//
// The candidate belongs to its cell's first biome with the probability of
// that biome's coverage, else to the second. A tree stands there with the
// probability of the biome's "normalTreeCoverage" x PLANT_DENSITY_MULTIPLIER;
// which tree, by a draw against the biome's cumulative tree slots. A tree
// that cannot stand in the water over the candidate (deeper than its
// "maxWaterDepth", unless it floats) is not placed. Units of the outputs:
// operations/plants/placement.glsl.
layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec2 trees_size;
uniform int trees_resolution;
uniform ivec2 trees_offset;

layout(binding = 0) uniform sampler2DRect waterHeights;  // water row 0
layout(binding = 1) uniform sampler2DRect candidates;    // plants row 0
layout(binding = 2) uniform sampler2DRect dataPositions; // plants row 1
layout(binding = 3) uniform sampler2DRect biome1;        // biome row 0
layout(binding = 4) uniform sampler2DRect biome2;        // biome row 1
layout(binding = 5) uniform sampler2D palette;

layout(rgba32f, binding = 0) writeonly uniform image2DRect treesOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect coloursOut;
layout(rgba32f, binding = 2) writeonly uniform image2DRect debugOut;

#include "operations/plants/placement.glsl"

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, trees_size)))
        return;
    ivec2 global = trees_offset + cell;
    vec4 candidate = texelFetch(candidates, cell);
    vec2 candidateOffset = vec2(candidate[PLANT_GROUND_OFFSET_X], candidate[PLANT_GROUND_OFFSET_Z]);
    vec2 world = (vec2(global) + 0.5 + candidateOffset) * scaleOf(trees_resolution);
    ivec2 biomeCell = clamp(ivec2(floor(world / scaleOf(biome_resolution))), ivec2(0), biome_size - 1);
    vec4 first = texelFetch(biome1, biomeCell);
    vec4 second = texelFetch(biome2, biomeCell);
    bool inFirst = random(global, 1u) < first[BIOME_BIOME1_COVERAGE];
    vec4 chosen = inFirst ? first : second;
    int id = biomeId(chosen);

    int plant = 0;
    if (random(global, 2u) < normalTreeCoverage(id) * PLANT_DENSITY_MULTIPLIER)
        plant = treeFromSlots(id, random(global, 3u));
    float waterDepth = candidate[PLANT_GROUND_WATER_SURFACE] - candidate[PLANT_GROUND_HEIGHT];
    if (plant != 0 && !standsIn(plant, waterDepth))
        plant = 0;

    float rotation = noiseAt(global).b * 2.0 * PI;
    float size = 0.8 + 0.4 * random(global, 4u);
    float height = plantHeight(plant) * GLOBAL_OBJECT_SCALE * size;
    vec3 tint = paletteColour(id, BIOME_PALETTE_TREES) * (1.0 - 0.3 * chosen[BIOME_BIOME1_TREE_COLOUR]);
    // One store a row whatever stands here: llvmpipe would run the stores
    // of both sides of a branch.
    bool none = plant == 0;
    imageStore(treesOut, cell, none ? vec4(0.0) : plantRow(plant, 1.0, rotation, height));
    imageStore(coloursOut, cell, none ? vec4(0.0) : colourRow(tint));
    if (WRITE_DEBUG) {
        ivec2 debugCell = ivec2(floor(world / scaleOf(water_resolution)));
        if (all(greaterThanEqual(debugCell, ivec2(0))) && all(lessThan(debugCell, water_size)))
            imageStore(debugOut, debugCell, vec4(float(plant), float(id), waterDepth, 1.0));
    }
}
