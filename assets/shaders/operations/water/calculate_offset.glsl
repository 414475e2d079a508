#version 450
// The water offset pass: the grid points of the terrain and water meshes
// lean towards river channels, so a river one cell wide is drawn with its
// banks at the water's edge rather than at the cell corners; every square
// takes the diagonal that runs along the river; and the land and water
// normals go into the "normals" volume.
//
// Offsets, in cells of the water grid, "offsetX" and "offsetY": a grid point
// whose neighbours hold a river (water deeper than RIVER_THRESHOLD, weighted
// by how far above it, up to twice the threshold) is pulled towards them, at
// most TRIANGLE_SPACING_CUTOFF cells. The point moves TRIANGLE_SPACING_SPEED
// of the way from its previous offset each update, so banks settle over a
// few updates instead of jumping as the water flickers. A point between
// equal rivers on both sides, or amid open water, stays where it is.
//
// "flipTriangles" of cell (x, y) is the diagonal of the square whose first
// corner it is: 1 for the diagonal (x, y)-(x+1, y+1), 0 for
// (x+1, y)-(x, y+1). The diagonal whose two corners hold more river wins,
// so the channel is never cut across; on a tie the flow decides: a flow
// along (1, 1) or (-1, -1) takes 1.
//
// Normals (RGBA8, n * 0.5 + 0.5, alpha 1): slice 0 the land ("landHeight"),
// slice 1 the water surface ("totalHeight"), by central differences over
// the cell's neighbours in world units.
layout(local_size_x = 8, local_size_y = 8) in;

#include "generated/layer_layout.glsl"

uniform int step_count;
uniform ivec2 DATA_OFFSET;
uniform ivec2 waterOffset_size;
uniform ivec2 water_size;
uniform int water_resolution;

uniform bool WRITE_DEBUG;
uniform float TRIANGLE_SPACING_CUTOFF;
uniform float TRIANGLE_SPACING_SPEED;
uniform float RIVER_THRESHOLD;

layout(binding = 0) uniform sampler2DRect previousOffsets; // waterOffset row 0
layout(binding = 1) uniform sampler2DRect heights;         // water row 0
layout(binding = 2) uniform sampler2DRect flows;           // water row 1
layout(binding = 3) uniform sampler2DRect waterRow2;
layout(binding = 4) uniform sampler2DRect waterRow3;

layout(rgba32f, binding = 0) writeonly uniform image2DRect offsetOut;
layout(rgba8, binding = 1) writeonly uniform image3D normalsOut;
layout(rgba32f, binding = 2) writeonly uniform image2DRect debugOut;

ivec2 clampToMap(ivec2 cell) { return clamp(cell, ivec2(0), water_size - 1); }

vec4 heightsAt(ivec2 cell) { return texelFetch(heights, clampToMap(cell)); }

// 0 on dry land and below the threshold, 1 from twice the threshold.
float riverWeight(ivec2 cell) {
    float depth = heightsAt(cell)[WATER_DEPTH];
    return clamp((depth - RIVER_THRESHOLD) / max(RIVER_THRESHOLD, 1e-6), 0.0, 1.0);
}

vec2 targetOffset(ivec2 cell) {
    vec2 pull = vec2(0.0);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            ivec2 neighbour = cell + ivec2(dx, dy);
            if ((dx == 0 && dy == 0) || neighbour != clampToMap(neighbour))
                continue;
            pull += riverWeight(neighbour) * normalize(vec2(dx, dy));
        }
    float strength = length(pull);
    if (strength < 1e-4)
        return vec2(0.0);
    return pull / max(strength, 1.0) * TRIANGLE_SPACING_CUTOFF;
}

float flipOf(ivec2 cell) {
    float rising = riverWeight(cell) + riverWeight(cell + ivec2(1, 1));
    float falling = riverWeight(cell + ivec2(1, 0)) + riverWeight(cell + ivec2(0, 1));
    if (rising != falling)
        return rising > falling ? 1.0 : 0.0;
    // Flows 0 to 3 go to (0, -1), (+1, 0), (0, +1), (-1, 0).
    vec4 out0 = texelFetch(flows, cell);
    vec2 flow = vec2(out0[WATER_FLOWS1] - out0[WATER_FLOWS3], out0[WATER_FLOWS2] - out0[WATER_FLOWS0]);
    return flow.x * flow.y > 0.0 ? 1.0 : 0.0;
}

float cellSpacing() { return water_resolution > 0 ? float(water_resolution) : 1.0 / float(-water_resolution); }

vec3 normalOf(ivec2 cell, int channel) {
    float left = heightsAt(cell - ivec2(1, 0))[channel];
    float right = heightsAt(cell + ivec2(1, 0))[channel];
    float down = heightsAt(cell - ivec2(0, 1))[channel];
    float up = heightsAt(cell + ivec2(0, 1))[channel];
    // A neighbour beyond the map is the cell itself: a one-sided difference.
    float spanX = float(clampToMap(cell + ivec2(1, 0)).x - clampToMap(cell - ivec2(1, 0)).x) * cellSpacing();
    float spanY = float(clampToMap(cell + ivec2(0, 1)).y - clampToMap(cell - ivec2(0, 1)).y) * cellSpacing();
    vec2 slope = vec2(spanX > 0.0 ? (right - left) / spanX : 0.0, spanY > 0.0 ? (up - down) / spanY : 0.0);
    return normalize(vec3(-slope.x, 1.0, -slope.y));
}

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, waterOffset_size)))
        return;
    vec4 previous = texelFetch(previousOffsets, cell);
    vec2 offset = mix(vec2(previous[WATER_OFFSET_X], previous[WATER_OFFSET_Y]), targetOffset(cell), TRIANGLE_SPACING_SPEED);
    float flip = flipOf(cell);
    vec4 offsets = vec4(0.0);
    offsets[WATER_OFFSET_X] = offset.x;
    offsets[WATER_OFFSET_Y] = offset.y;
    offsets[WATER_OFFSET_FLIP_TRIANGLES] = flip;
    imageStore(offsetOut, cell, offsets);

    imageStore(normalsOut, ivec3(cell, 0), vec4(normalOf(cell, WATER_LAND_HEIGHT) * 0.5 + 0.5, 1.0));
    imageStore(normalsOut, ivec3(cell, 1), vec4(normalOf(cell, WATER_SURFACE_HEIGHT) * 0.5 + 0.5, 1.0));
    if (WRITE_DEBUG)
        imageStore(debugOut, cell, vec4(offset, flip, riverWeight(cell)));
}
