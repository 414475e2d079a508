#version 450
// Marks each block of water texels that has water to show: one invocation a
// block, one word a block, 1 for wet and 0 for dry. The display
// reads the marks a frame later and leaves out the water chunks over dry
// blocks only.
layout(local_size_x = 8, local_size_y = 8) in;

#include "generated/layer_layout.glsl"
#include "meshes/water_wet.glsl"

uniform sampler2DRect water;  // water row 0
uniform ivec2 water_size;
uniform int blockTexels;
uniform ivec2 blocks;

layout(std430, binding = 0) writeonly buffer WetBlocks {
    uint wet[];
};

void main() {
    ivec2 block = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(block, blocks)))
        return;
    ivec2 first = block * blockTexels;
    ivec2 end = min(first + blockTexels, water_size);
    uint found = 0u;
    for (int y = first.y; y < end.y; ++y)
        for (int x = first.x; x < end.x; ++x)
            found |= showsWater(texelFetch(water, ivec2(x, y))) ? 1u : 0u;
    wet[block.y * blocks.x + block.x] = found;
}
