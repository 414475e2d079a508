// What the land's two stages share: where a grid point's data lives.

#include "generated/layer_layout.glsl"

uniform sampler2DRect landHeight1;  // height, normalX, normalZ, unused
uniform sampler2DRect data2;        // the "waterOffset" row: offsetX, offsetY, flipTriangles, unused
uniform ivec2 landHeight_offset;
uniform ivec2 landHeight_size;
uniform int landHeight_resolution;
uniform ivec2 water_offset;
uniform ivec2 water_size;
uniform int water_resolution;

uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform ivec2 localOffset;
uniform int resolution;
uniform float fResolution;

// Signed scales: s > 0 is s cells a texel, s < 0 is -s texels a cell.
vec2 cellsToTexels(vec2 cells, int scale) {
    return scale > 0 ? cells / float(scale) : cells * float(max(-scale, 1));
}

float heightTexel(ivec2 texel) {
    return texelFetch(landHeight1, clamp(texel, ivec2(0), landHeight_size - 1))[LAND_HEIGHT];
}

// Land height at a point given in cells from the chunk's first cell, read
// bilinearly between the store's texels.
float landHeightAt(vec2 local) {
    vec2 t = cellsToTexels(vec2(worldOffset.xz) + local, landHeight_resolution) - vec2(landHeight_offset);
    ivec2 base = ivec2(floor(t));
    vec2 f = t - vec2(base);
    float h00 = heightTexel(base), h10 = heightTexel(base + ivec2(1, 0));
    float h01 = heightTexel(base + ivec2(0, 1)), h11 = heightTexel(base + ivec2(1, 1));
    return mix(mix(h00, h10, f.x), mix(h01, h11, f.x), f.y);
}

vec4 waterOffsetAt(vec2 local) {
    ivec2 t = ivec2(floor(cellsToTexels(vec2(worldOffset.xz) + local, water_resolution))) - water_offset;
    if (any(lessThan(t, ivec2(0))) || any(greaterThanEqual(t, water_size)))
        return vec4(0.0);
    return texelFetch(data2, t);
}

// The pull towards a river an offset texel holds, in cells.
vec2 offsetOf(vec4 texel) {
    return vec2(texel[WATER_OFFSET_X], texel[WATER_OFFSET_Y]);
}
