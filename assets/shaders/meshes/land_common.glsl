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

// The heights of the texels base, base + (1, 0), base + (0, 1) and
// base + (1, 1), each texel clamped into the store (its edge repeats), from
// one gather instead of four fetches: the rasteriser pays per texture
// instruction far more than per texel. The gathered block is kept inside
// the store and each texel picked from it by its clamped place, so the
// values are exactly those of the four fetches, at the edges too.
vec4 heightQuad(ivec2 base) {
    ivec2 last = max(landHeight_size - 1, ivec2(0));
    ivec2 block = clamp(base, ivec2(0), max(last - 1, ivec2(0)));
    // Components: x (0, 1), y (1, 1), z (1, 0), w (0, 0) from the block's corner.
    vec4 q = textureGather(landHeight1, vec2(block) + 1.0, LAND_HEIGHT);
    bvec2 low = greaterThan(clamp(base, ivec2(0), last), block);
    bvec2 high = greaterThan(clamp(base + 1, ivec2(0), last), block);
    vec2 row0 = vec2(low.x ? q.z : q.w, high.x ? q.z : q.w);
    vec2 row1 = vec2(low.x ? q.y : q.x, high.x ? q.y : q.x);
    vec2 lowRow = low.y ? row1 : row0, highRow = high.y ? row1 : row0;
    return vec4(lowRow, highRow);
}

// Land height at a point given in cells from the chunk's first cell, read
// bilinearly between the store's texels.
float landHeightAt(vec2 local) {
    vec2 t = cellsToTexels(vec2(worldOffset.xz) + local, landHeight_resolution) - vec2(landHeight_offset);
    ivec2 base = ivec2(floor(t));
    vec2 f = t - vec2(base);
    vec4 h = heightQuad(base);
    return mix(mix(h.x, h.y, f.x), mix(h.z, h.w, f.x), f.y);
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
