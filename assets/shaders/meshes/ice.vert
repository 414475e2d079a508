#version 450
#include "generated/layer_layout.glsl"
// One grid point of an ice chunk: on the land under it, raised by
// the ice (and the water beneath it) of the cells around it that hold ice, or
// just below the land where none does. The chunk's grid and its border rule
// are the land's, so the ice meets the ground drawn under it at every size.

uniform sampler2DRect water0;        // water row 0: landHeight, waterHeight, totalHeight, waterDisplayHeight
uniform sampler2DRect waterOffset0;  // offsetX, offsetY, flipTriangles, unused
uniform sampler2DRect ice0;          // ice row 1: sediment carried, ice depth
uniform sampler2DRect landHeight0;   // the land's heights, as the land's chunks read them
uniform int landHeight_resolution;
uniform ivec2 landHeight_offset;
uniform ivec2 water_size;
uniform float DISPLAY_THRESHOLD;

out float iceDepth;

// Ice lies a little above what it covers, so the two never fight for a pixel.
const float LIFT = 0.05;

// The cells with ice this corner's surface was taken from, counted as they
// are read.
float iceCellsRead = 0.0;

vec2 coverCell(ivec2 texel) {
    float depth = texelFetch(ice0, texel)[ICE_DISPLAY_THICKNESS];
    float water = max(texelFetch(water0, texel)[WATER_DEPTH], 0.0);
    bool shown = depth > DISPLAY_THRESHOLD;
    iceCellsRead += shown ? 1.0 : 0.0;
    return shown ? vec2(water + depth + LIFT, 1.0) : vec2(-1.0, 0.0);
}

#include "meshes/cover_clip.glsl"

#define COVER_OFFSETS waterOffset0
#define COVER_SIZE water_size
#include "meshes/cover_grid.glsl"

// The land's height at a point in map cells, read as the land reads it.
float landAt(vec2 point) {
    vec2 t = cellsToTexels(point, landHeight_resolution) - vec2(landHeight_offset);
    ivec2 base = ivec2(floor(t));
    vec2 f = t - vec2(base);
    ivec2 top = textureSize(landHeight0) - 1;
    float h00 = texelFetch(landHeight0, clamp(base, ivec2(0), top))[LAND_HEIGHT];
    float h10 = texelFetch(landHeight0, clamp(base + ivec2(1, 0), ivec2(0), top))[LAND_HEIGHT];
    float h01 = texelFetch(landHeight0, clamp(base + ivec2(0, 1), ivec2(0), top))[LAND_HEIGHT];
    float h11 = texelFetch(landHeight0, clamp(base + ivec2(1, 1), ivec2(0), top))[LAND_HEIGHT];
    return mix(mix(h00, h10, f.x), mix(h01, h11, f.x), f.y);
}

void main() {
    vec2 local = coverGridPoint();
    vec2 map = vec2(worldOffset.xz);
    vec2 before, after;
    if (coverEdgeNeighbours(local, before, after)) {
        float a = surfaceAtPoint(map + before), b = surfaceAtPoint(map + after);
        iceDepth = 0.5 * (a + b);
        placeCorner(local, 0.5 * (landAt(map + before) + a + landAt(map + after) + b));
    } else {
        iceDepth = surfaceAtPoint(map + local);
        placeCorner(local, landAt(map + local) + iceDepth);
    }
    // A corner that read no cell with ice has a depth below the threshold,
    // where the fragments are discarded.
    keepIfAnyCellShows(iceCellsRead);
}
