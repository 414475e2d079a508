#version 450
// The plants pass: for every candidate of a plants chunk, where a tree or
// shrub would stand and the ground and water under it.
//
// Candidate (x, y) of the chunk stands at the centre of its cell, plants
// cell (plants_offset + (x, y) + 0.5) at the chunk's resolution, moved by
// its random offset when "Plants Random Offset" is on (each axis in
// [-0.5, 0.5) cells, hashed from the cell so a chunk computed again puts
// its plants back in the same places).
// Row 0: "height", the land under the candidate, and "waterHeight", the
// water surface ("waterDisplayHeight") under it, both on the drawn surface
// (operations/plants/surface.glsl); "randomOffsetX", "randomOffsetZ", the
// offset applied, in plants cells (0 when off).
// Row 1: "dataPosX", the water square under the candidate as
// x + y * water width (a whole number in a float; -1 when no square holds
// it), for readers that look the square up on the CPU.
layout(local_size_x = 8, local_size_y = 8) in;

uniform int step_count;
uniform ivec2 DATA_OFFSET;
uniform ivec2 water_size;
uniform int water_resolution;
uniform ivec2 plants_size;
uniform int plants_resolution;
uniform ivec2 plants_offset;
uniform bool useRandomOffset;

layout(binding = 0) uniform sampler2DRect surfaceHeights; // water row 0
layout(binding = 1) uniform sampler2DRect surfaceOffsets; // waterOffset row 0

layout(rgba32f, binding = 0) writeonly uniform image2DRect plantsOut;
layout(r32f, binding = 1) writeonly uniform image2DRect dataPositionOut;

#include "operations/plants/surface.glsl"
#include "generated/layer_layout.glsl"

float scaleOf(int resolution) { return resolution > 0 ? float(resolution) : 1.0 / float(-resolution); }

vec2 randomOffset(ivec2 cell) {
    uvec2 h = uvec2(cell) * uvec2(1597334677u, 3812015801u);
    uint n = (h.x ^ h.y) * 1597334677u;
    uvec2 bits = uvec2(n, n * 3812015801u) >> 16;
    return vec2(bits) / 65536.0 - 0.5;
}

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, plants_size)))
        return;
    ivec2 global = plants_offset + cell;
    vec2 offset = useRandomOffset ? randomOffset(global) : vec2(0.0);
    vec2 world = (vec2(global) + 0.5 + offset) * scaleOf(plants_resolution);
    vec2 q = world / scaleOf(water_resolution);
    SurfaceTriangle triangle = surfaceTriangle(q);
    vec2 heights = heightsAbove(triangle);
    vec4 ground;
    ground[PLANT_GROUND_HEIGHT] = heights.x;
    ground[PLANT_GROUND_WATER_SURFACE] = heights.y;
    ground[PLANT_GROUND_OFFSET_X] = offset.x;
    ground[PLANT_GROUND_OFFSET_Z] = offset.y;
    imageStore(plantsOut, cell, ground);
    ivec2 square = triangle.square;
    float position = square == NO_SQUARE ? -1.0 : float(square.x + square.y * water_size.x);
    imageStore(dataPositionOut, cell, vec4(position, 0.0, 0.0, 0.0));
}
