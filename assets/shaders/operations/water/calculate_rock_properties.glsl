#version 450
// The rock properties' own step, after the water has worn the ground:
//  - bare rock (no dirt) under water weathers into dirt, one unit of depth
//    in INV_ROCK_EROSION_SPEED steps (none while that is not positive); the
//    column keeps its height, the rock only turns loose;
//  - where the surface rock is worn through, the first deeper layer with any
//    thickness becomes the surface rock, and the layers below it move up,
//    the freed places at the bottom left empty (no thickness of the deepest
//    rock).
// Illumination is carried unchanged.
#include "operations/rock_layers.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(binding = 0) uniform sampler2DRect rock;       // rockProperties row 0
layout(binding = 1) uniform sampler2DRect rockLayers; // rockProperties row 1
layout(binding = 2) uniform sampler2DRect heights;    // water row 0

layout(rgba32f, binding = 0) writeonly uniform image2DRect rockOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect rockLayersOut;
layout(rgba32f, binding = 2) writeonly uniform image2DRect debugOut;

uniform ivec2 DATA_OFFSET;
uniform ivec2 rockProperties_size;
uniform float INV_ROCK_EROSION_SPEED;
uniform bool WRITE_DEBUG;

const float WATER_EPSILON = 1e-6;

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, rockProperties_size)))
        return;
    vec4 surface = texelFetch(rock, cell);
    vec4 words = texelFetch(rockLayers, cell);
    float water = texelFetch(heights, cell)[WATER_DEPTH];
    float dirt = max(surface[ROCK_DIRT_DEPTH], 0.0);
    float rockDepth = max(surface[ROCK_DEPTH], 0.0);

    float weathered = 0.0;
    if (dirt <= 0.0 && water > WATER_EPSILON && INV_ROCK_EROSION_SPEED > 0.0)
        weathered = min(1.0 / INV_ROCK_EROSION_SPEED, rockDepth);
    dirt += weathered;
    rockDepth -= weathered;

    float rockType = surface[ROCK_TYPE];
    float surfaced = 0.0;
    if (rockDepth <= 0.0) {
        int first = -1;
        for (int i = 0; i < 8 && first < 0; ++i) {
            RockLayer layer = unpackRockLayer(words, i);
            if (layer.present)
                first = i;
        }
        if (first >= 0) {
            RockLayer top = unpackRockLayer(words, first);
            rockType = float(top.type);
            rockDepth = top.depth;
            surfaced = 1.0;
            // The codes below move up as they are; the bottom takes empty
            // layers of the deepest rock.
            uint empty = encodeRockLayer(unpackRockLayer(words, 7).type, 0.0, false);
            vec4 moved;
            for (int i = 0; i < 4; ++i) {
                int upper = 2 * i + first + 1;
                int lower = upper + 1;
                uint high = upper < 8 ? rockLayerCode(words, upper) : empty;
                uint low = lower < 8 ? rockLayerCode(words, lower) : empty;
                moved[i] = uintBitsToFloat((high << 16) | low);
            }
            words = moved;
        }
    }

    vec4 rockRow = surface;
    rockRow[ROCK_DIRT_DEPTH] = dirt;
    rockRow[ROCK_TYPE] = rockType;
    rockRow[ROCK_DEPTH] = rockDepth;
    imageStore(rockOut, cell, rockRow);
    imageStore(rockLayersOut, cell, words);
    if (WRITE_DEBUG)
        imageStore(debugOut, cell, vec4(weathered, surfaced, rockDepth, dirt));
}
