#version 450
// The "rockDepths" volume for every cell of the grid or of one tile of it:
// walks the cell's column down from the surface through lava, dirt, the
// surface rock and the eight deeper rock layers, and writes each height level
// as operations/rock_depths/texel.glsl describes.
//
// Layer thicknesses: lava row 0 x on top, then the dirt (rock row 0 y), then
// the surface rock of type row 0 z and thickness row 0 w, then the deeper
// layers of rock row 1 in order, each with its own depth field as thickness.
// Below the last layer with a thickness the last rock goes on to the bottom.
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

// The column as bands from the surface down: each ends at a depth.
struct Column {
    int material[MAX_BANDS];
    float bottom[MAX_BANDS];
    int count;
};

void addBand(inout Column column, int material, float thickness) {
    if (thickness <= 0.0 || column.count >= MAX_BANDS)
        return;
    float top = column.count == 0 ? 0.0 : column.bottom[column.count - 1];
    column.material[column.count] = material;
    column.bottom[column.count] = top + thickness;
    column.count += 1;
}

Column columnOf(ivec2 cell, float lavaHeight) {
    Column column;
    column.count = 0;
    vec4 surfaceRock = texelFetch(rock, cell);
    vec4 words = texelFetch(rockLayers, cell);
    addBand(column, MATERIAL_LAVA, lavaHeight);
    addBand(column, MATERIAL_DIRT, surfaceRock.y);
    int lastRock = 1 + clamp(int(surfaceRock.z + 0.5), 0, 14);
    addBand(column, lastRock, surfaceRock.w);
    for (int i = 0; i < 8; ++i) {
        RockLayer layer = unpackRockLayer(words, i);
        if (!layer.valid || layer.depth <= 0.0)
            continue;
        lastRock = 1 + layer.type;
        addBand(column, lastRock, layer.depth);
    }
    // Whatever lies below the last band is the last rock named.
    addBand(column, lastRock, ROCK_DEPTHS_SPAN * 2.0);
    return column;
}

// The height at the middle of a level, and the (fractional) level whose
// middle lies at a height.
float levelMiddle(int level) { return ROCK_DEPTHS_BASE + (float(level) + 0.5) * float(ROCK_DEPTH_RESOLUTION); }
float levelOf(float height) { return (height - ROCK_DEPTHS_BASE) / float(ROCK_DEPTH_RESOLUTION) - 0.5; }

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, rockProperties_size)))
        return;
    float lavaHeight = max(texelFetch(lava, cell).x, 0.0);
    float surface = texelFetch(heights, cell).x + lavaHeight;
    Column column = columnOf(cell, lavaHeight);
    vec4 debugValue = vec4(0.0);
    // Levels above the surface hold nothing; below it each band fills the
    // run of levels whose middles lie within it, from the top down.
    int level = Y_SIZE - 1;
    int firstBelow = clamp(int(ceil(levelOf(surface))) - 1, -1, Y_SIZE - 1);
    vec4 nothing = encodeRockDepthTexel(RockDepthTexel(MATERIAL_NONE, 0.0, false));
    for (; level > firstBelow; --level)
        imageStore(rockDepthsOut, ivec3(cell.x, level, cell.y), nothing);
    for (int band = 0; band < column.count && level >= 0; ++band) {
        int lowest = band == column.count - 1 ? 0 : max(int(floor(levelOf(surface - column.bottom[band]))) + 1, 0);
        int material = column.material[band];
        for (; level >= lowest; --level) {
            float depth = surface - levelMiddle(level);
            imageStore(rockDepthsOut, ivec3(cell.x, level, cell.y),
                       encodeRockDepthTexel(RockDepthTexel(material, depth, true)));
        }
    }
    if (WRITE_DEBUG && DEBUG_LAYER >= 0 && DEBUG_LAYER < Y_SIZE) {
        float depth = surface - levelMiddle(DEBUG_LAYER);
        // The deepest band whose top lies above that depth holds it.
        int material = MATERIAL_NONE;
        for (int band = column.count - 1; band >= 0 && depth > 0.0; --band)
            if (band == 0 || depth >= column.bottom[band - 1]) {
                material = column.material[band];
                break;
            }
        debugValue = vec4(float(material), max(depth, 0.0), surface, 0.0);
    }
    if (WRITE_DEBUG)
        imageStore(debugOut, cell, debugValue);
}
