#version 450
#include "generated/layer_layout.glsl"
// One corner of one cell of an ice chunk: on the land and the water under
// the ice, raised by the ice depth of the cells around it that hold ice, or
// just below the land where none does.

uniform sampler2DRect water0;        // water row 0: landHeight, waterHeight, totalHeight, waterDisplayHeight
uniform sampler2DRect waterOffset0;  // offsetX, offsetY, flipTriangles, unused
uniform sampler2DRect ice0;          // ice row 1: sediment carried, ice depth
uniform sampler2DRect landHeight0;   // grid-point heights at the chunk's resolution
uniform ivec2 water_size;
uniform float DISPLAY_THRESHOLD;

out float iceDepth;

// Ice lies a little above what it covers, so the two never fight for a pixel.
const float LIFT = 0.05;

vec2 coverCell(ivec2 texel) {
    float depth = texelFetch(ice0, texel)[ICE_DISPLAY_THICKNESS];
    float water = max(texelFetch(water0, texel)[WATER_DEPTH], 0.0);
    return depth > DISPLAY_THRESHOLD ? vec2(water + depth + LIFT, 1.0) : vec2(-1.0, 0.0);
}

#define COVER_OFFSETS waterOffset0
#define COVER_SIZE water_size
#include "meshes/cover_grid.glsl"

void main() {
    vec2 local = coverGridPoint();
    ivec2 point = clamp(ivec2(round(cellsToTexels(vec2(worldOffset.xz) + local, resolution))), ivec2(0),
                        textureSize(landHeight0) - 1);
    float thickness = surfaceAtPoint(vec2(worldOffset.xz) + local);
    iceDepth = thickness;
    placeCorner(local, texelFetch(landHeight0, point).r + thickness);
}
