#version 450
// The plants of a billboard chunk, counted once for every aligned square of
// its points (2^level a side, level 0 the points themselves), with the first
// plant of each square in Z order: what a far card reads for the square it
// stands for (see plant_point.glsl), instead of counting the square itself
// every frame. One dispatch a level, finest first: level 0 from the store,
// each coarser one from the four squares of the level below.

#include "generated/layer_layout.glsl"
#include "meshes/biomes/plant_store.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec3 worldOffset;
uniform float fResolution;
uniform int level;
uniform ivec2 levelSize;

// Per square: its plants, and the Z place (in the chunk) of its first, or
// noPlant.
layout(rg32ui, binding = 0) uniform writeonly uimage2D squares;
layout(rg32ui, binding = 1) uniform readonly uimage2D finer;

const uint noPlant = 0xffffffffu;

void main() {
    ivec2 square = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(square, levelSize)))
        return;
    uvec2 summary = uvec2(0u, noPlant);
    if (level == 0) {
        // The cell the plant programs sample for this point.
        vec2 cell = vec2(worldOffset.xz) + vec2(square) * fResolution + 0.5 * fResolution;
        if (plantStandsAt(cell))
            summary = uvec2(1u, uint(zOrderPlace(square)));
    } else {
        for (int quarter = 0; quarter < 4; ++quarter) {
            uvec2 part = imageLoad(finer, 2 * square + ivec2(quarter & 1, quarter >> 1)).xy;
            summary.x += part.x;
            summary.y = min(summary.y, part.y);
        }
    }
    imageStore(squares, square, uvec4(summary, 0u, 0u));
}
