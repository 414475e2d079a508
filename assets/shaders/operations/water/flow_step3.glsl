#version 450
// Water step 3 of 3: thermal erosion. Ground that stands higher above a
// neighbour than its material holds (its talus height) slumps down to it:
// each step a cell sends THERMAL_EROSION_SPEED of the excess, shared over its
// four neighbours, and the neighbour receives it as dirt (Musgrave, Kolb and
// Mace 1989; Mei, Decaudin and Hu 2007). Sender and receiver work the
// exchange out from the same values, so the land keeps its total.
#include "operations/water/common.glsl"

layout(binding = 0) uniform sampler2DRect heights; // water row 0
layout(binding = 1) uniform sampler2DRect ground;  // water row 2
layout(binding = 2) uniform sampler2DRect lava;    // lava row 0
layout(binding = 3) uniform sampler2DRect rock;    // rockProperties row 0
layout(binding = 4) uniform sampler2DRect ice;     // ice row 0
layout(binding = 5) uniform sampler2DRect iceState; // ice row 1, the ice pass's own state

layout(rgba32f, binding = 0) writeonly uniform image2DRect heightsOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect rockOut;

uniform float GLOBAL_RAINFALL_MODIFIER;

// Wet ground slumps sooner: saturated soil stands this much less high.
const float WET_CUTOFF_REDUCTION = 0.25;

// What slumping needs of a cell, worked out once for the group: its land;
// the height above a neighbour that it stands (its talus height, less on wet
// ground); and the most it may send a neighbour in a step, nothing where ice
// or lava holds the ground. Loose dirt stands to the dirt's talus height
// (THERMAL_EROSION_CUTOFF under water, where it is washed loose), bare rock
// to its type's.
shared vec4 tile[TILE_CELLS];

void loadTile() {
    for (uint i = gl_LocalInvocationIndex; i < uint(TILE_CELLS); i += GROUP_CELLS) {
        ivec2 cell = tileCell(i);
        vec4 height = texelFetch(heights, cell);
        vec4 rockValues = texelFetch(rock, cell);
        float wetness = clamp(texelFetch(ground, cell)[WATER_GROUND_WATER] * GLOBAL_RAINFALL_MODIFIER, 0.0, 1.0);
        bool held = texelFetch(ice, cell)[ICE_THICKNESS] > 0.0 || texelFetch(lava, cell)[LAVA_HEIGHT] > 0.0;
        bool loose = rockValues[ROCK_DIRT_DEPTH] > 0.0;
        float cutoff = loose ? (height[WATER_DEPTH] > WATER_EPSILON ? THERMAL_EROSION_CUTOFF : DIRT_THERMAL_EROSION_CUTOFF)
                             : rockErosion(rockTypeIndex(rockValues[ROCK_TYPE])).thermalCutoff;
        float most = loose ? rockValues[ROCK_DIRT_DEPTH] * 0.25 : max(rockValues[ROCK_DEPTH], 0.0) * 0.25;
        tile[i] = vec4(height[WATER_LAND_HEIGHT], cutoff * (1.0 - WET_CUTOFF_REDUCTION * wetness), held ? 0.0 : most, 0.0);
    }
}

// What the column `from` sends down to `to` this step.
float slump(vec4 from, vec4 to) {
    float excess = (from.x - to.x) - from.y;
    // A quarter per neighbour, and never more than levels the pair.
    float sent = min(min(THERMAL_EROSION_SPEED * SIMULATION_SPEED, 1.0) * excess * 0.25, from.z);
    // In whole steps of the coarser float spacing of the pair, so both land
    // heights take the amount without rounding and the land keeps its total.
    float spacing = floatSpacing(2.0 * max(abs(from.x), abs(to.x)));
    return excess > 0.0 && from.x > to.x ? floor(sent / spacing) * spacing : 0.0;
}

void main() {
    loadTile();
    barrier();
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    vec4 here = tile[tileIndex(ivec2(0))];
    vec4 height = texelFetch(heights, cell);
    vec4 rockValues = texelFetch(rock, cell);
    bool loose = rockValues[ROCK_DIRT_DEPTH] > 0.0;

    // Beyond the edge the rows clamp to the cell itself, which slumps nothing.
    float sent = 0.0;
    float received = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec4 there = tile[tileIndex(NEIGHBOURS[i])];
        sent += slump(here, there);
        received += slump(there, here);
    }

    float land = height[WATER_LAND_HEIGHT] + received - sent;
    float dirt = rockValues[ROCK_DIRT_DEPTH] + received - (loose ? sent : 0.0);
    float rockDepth = rockValues[ROCK_DEPTH] - (loose ? 0.0 : sent);
    float water = height[WATER_DEPTH];
    // The surface shown keeps what step 2 chose to show, over the moved land.
    float display = height[WATER_DISPLAY_HEIGHT] + (land - height[WATER_LAND_HEIGHT]);
    imageStore(heightsOut, cell, heightsRow(land, water, display));
    vec4 rockRow = rockValues;
    rockRow[ROCK_DIRT_DEPTH] = max(dirt, 0.0);
    rockRow[ROCK_DEPTH] = max(rockDepth, 0.0);
    imageStore(rockOut, cell, rockRow);
}
