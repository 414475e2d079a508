#version 450
// The "rockDepths" volume for every cell of the grid or of one tile of it:
// walks the cell's column down from the surface through lava, dirt, the
// surface rock and the eight deeper rock layers, and writes each height level
// as operations/rock_depths/texel.glsl describes.
//
// Layer thicknesses: lava row 0 x on top, then the dirt (rock row 0 y), then
// the surface rock of type row 0 z and thickness row 0 w, then the deeper
// layers of rock row 1 that hold a layer, in order, each with its own depth
// field as thickness. Below the last layer with a thickness the last rock
// goes on to the bottom; a column that names no rock stands on
// ROCK_BOTTOM_TYPE. The exports walk the column by the same rule.
#include "operations/rock_layers.glsl"
#include "operations/rock_depths/texel.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(binding = 0) uniform sampler2DRect rock;       // rockProperties row 0
layout(binding = 1) uniform sampler2DRect rockLayers; // rockProperties row 1
layout(binding = 2) uniform sampler2DRect heights;    // water row 0
layout(binding = 3) uniform sampler2DRect lava;       // lava row 0

layout(rgba8, binding = 0) writeonly uniform image3D rockDepthsOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect debugOut;

uniform ivec2 DATA_OFFSET;
uniform ivec2 rockProperties_size;
uniform int Y_SIZE;
uniform int ROCK_DEPTH_RESOLUTION;
uniform bool WRITE_DEBUG;
uniform int DEBUG_LAYER;

const int MAX_BANDS = 11;
// The rock code of dirt: soil that lava buried lies among the deeper layers
// with it, and is dirt there as on top.
const int DIRT_CODE = 0;

int materialOfCode(int code) { return code == DIRT_CODE ? MATERIAL_DIRT : 1 + code; }

// The height at the middle of a level, and the (fractional) level whose
// middle lies at a height.
float levelMiddle(int level) { return ROCK_DEPTHS_BASE + (float(level) + 0.5) * float(ROCK_DEPTH_RESOLUTION); }
float levelOf(float height) { return (height - ROCK_DEPTHS_BASE) / float(ROCK_DEPTH_RESOLUTION) - 0.5; }

// The column is walked from the surface down one band at a time, each band
// filling the run of levels whose middles lie within it, so no band list is
// kept: a list indexed per cell costs more than all the levels' writes.
ivec2 cell;
float surface;
int level;      // the next level to write, from the top down
int bandCount;
float bandTop;  // depth of the next band's top below the surface
float debugDepth;
int debugMaterial;

void addBand(int material, float thickness, bool last) {
    if (thickness <= 0.0 || bandCount >= MAX_BANDS)
        return;
    if (debugDepth > 0.0 && debugDepth >= bandTop)
        debugMaterial = material;
    float bottom = bandTop + thickness;
    bandTop = bottom;
    bandCount += 1;
    // The last band, or the last the column can hold, goes on to the bottom.
    int lowest = last || bandCount == MAX_BANDS ? 0 : max(int(floor(levelOf(surface - bottom))) + 1, 0);
    for (; level >= lowest; --level)
        imageStore(rockDepthsOut, ivec3(cell.x, level, cell.y),
                   encodeRockDepthTexel(RockDepthTexel(material, surface - levelMiddle(level), true)));
}

void main() {
    cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, rockProperties_size)))
        return;
    float lavaHeight = max(texelFetch(lava, cell)[LAVA_HEIGHT], 0.0);
    surface = texelFetch(heights, cell)[WATER_LAND_HEIGHT] + lavaHeight;
    bool debugging = WRITE_DEBUG && DEBUG_LAYER >= 0 && DEBUG_LAYER < Y_SIZE;
    debugDepth = debugging ? surface - levelMiddle(DEBUG_LAYER) : 0.0;
    debugMaterial = MATERIAL_NONE;
    // Levels above the surface hold nothing.
    level = Y_SIZE - 1;
    int firstBelow = clamp(int(ceil(levelOf(surface))) - 1, -1, Y_SIZE - 1);
    vec4 nothing = encodeRockDepthTexel(RockDepthTexel(MATERIAL_NONE, 0.0, false));
    for (; level > firstBelow; --level)
        imageStore(rockDepthsOut, ivec3(cell.x, level, cell.y), nothing);

    vec4 surfaceRock = texelFetch(rock, cell);
    vec4 words = texelFetch(rockLayers, cell);
    bandCount = 0;
    bandTop = 0.0;
    addBand(MATERIAL_LAVA, lavaHeight, false);
    addBand(MATERIAL_DIRT, surfaceRock[ROCK_DIRT_DEPTH], false);
    int lastRock = materialOfCode(int(ROCK_BOTTOM_TYPE));
    if (surfaceRock[ROCK_DEPTH] > 0.0)
        lastRock = materialOfCode(clamp(int(surfaceRock[ROCK_TYPE] + 0.5), 0, int(ROCK_MAX_TYPE)));
    addBand(lastRock, surfaceRock[ROCK_DEPTH], false);
    for (int i = 0; i < 8; ++i) {
        RockLayer layer = unpackRockLayer(words, i);
        if (!layer.present)
            continue;
        lastRock = materialOfCode(layer.type);
        addBand(lastRock, layer.depth, false);
    }
    // Whatever lies below the last band is the last rock named.
    addBand(lastRock, ROCK_DEPTHS_SPAN * 2.0, true);
    if (WRITE_DEBUG)
        imageStore(debugOut, cell,
                   debugging ? vec4(float(debugMaterial), max(debugDepth, 0.0), surface, 0.0) : vec4(0.0));
}
