// Marks each block of a row's texels that has something for a layer to show:
// one invocation a block, one word a block, 1 where any texel shows something
// and 0 where none does. The display reads the marks a frame later and leaves
// out the layer's chunks over unmarked blocks only.
//
// Before including, a marking program defines SHOWS(texel), whether one texel
// of the row has something to show.
layout(local_size_x = 8, local_size_y = 8) in;

uniform sampler2DRect row;
uniform ivec2 row_size;
uniform int blockTexels;
uniform ivec2 blocks;

layout(std430, binding = 0) writeonly buffer Marks {
    uint marks[];
};

void main() {
    ivec2 block = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(block, blocks)))
        return;
    ivec2 first = block * blockTexels;
    ivec2 end = min(first + blockTexels, row_size);
    // The first texel that shows something decides the block: on a world
    // wet nearly everywhere most blocks stop at their first texel, where a
    // full scan read all of them every frame.
    uint found = 0u;
    for (int y = first.y; y < end.y && found == 0u; ++y)
        for (int x = first.x; x < end.x && found == 0u; ++x)
            found = SHOWS(texelFetch(row, ivec2(x, y))) ? 1u : 0u;
    marks[block.y * blocks.x + block.x] = found;
}
