// Level i from level i - 1: each cell combines the block of SCALE_FACTOR x
// SCALE_FACTOR cells that shrinks onto it; the last column and row also take
// the cells an odd size leaves over.
#include "map_reduce/inputs.glsl"

uniform int SCALE_FACTOR;

// Any block, the left-over column and row included, texel by texel.
float looped(sampler2DRect level, ivec2 cell, ivec2 source, ivec2 target) {
    ivec2 first = cell * SCALE_FACTOR;
    ivec2 last = min(first + SCALE_FACTOR, source);
    if (cell.x == target.x - 1)
        last.x = source.x;
    if (cell.y == target.y - 1)
        last.y = source.y;
    float value = EMPTY;
    for (int y = first.y; y < last.y; ++y)
        for (int x = first.x; x < last.x; ++x)
            value = COMBINE(value, texelFetch(level, ivec2(x, y)).r);
    return value;
}

float reduced(sampler2DRect level, ivec2 cell) {
    ivec2 source = textureSize(level);
    ivec2 target = max(ivec2(1), source / SCALE_FACTOR);
    bvec2 leftOver = bvec2(ivec2(equal(cell, target - 1)) * ivec2(notEqual(source, target * SCALE_FACTOR)));
    if (SCALE_FACTOR != 2 || any(leftOver))
        return looped(level, cell, source, target);
    // A whole 2 x 2 block lies inside the level: one gather reads it, far
    // cheaper than four fetches on a software rasteriser.
    vec4 block = textureGather(level, vec2(cell * 2 + 1));
    return COMBINE(COMBINE(block.x, block.y), COMBINE(block.z, block.w));
}

void main() {
    ivec2 cell = passCell();
    output1 = reduced(texture1, cell);
#if INPUTS > 1
    output2 = reduced(texture2, cell);
#endif
#if INPUTS > 2
    output3 = reduced(texture3, cell);
#endif
#if INPUTS > 3
    output4 = reduced(texture4, cell);
#endif
}
