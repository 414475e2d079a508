// Level i from level i - 1: each cell combines the block of SCALE_FACTOR x
// SCALE_FACTOR cells that shrinks onto it; the last column and row also take
// the cells an odd size leaves over.
#include "map_reduce/inputs.glsl"

uniform int SCALE_FACTOR;

// The previous level also arrives as read-only images, input n on unit
// n - 1: on a software rasteriser four loads from an image cost a little
// less than one gather of the block through the sampler.
layout(r32f, binding = 0) readonly uniform image2DRect level1;
layout(r32f, binding = 1) readonly uniform image2DRect level2;
layout(r32f, binding = 2) readonly uniform image2DRect level3;
layout(r32f, binding = 3) readonly uniform image2DRect level4;

// Any block, the left-over column and row included, texel by texel.
float looped(readonly image2DRect level, ivec2 cell, ivec2 source, ivec2 target) {
    ivec2 first = cell * SCALE_FACTOR;
    ivec2 last = min(first + SCALE_FACTOR, source);
    if (cell.x == target.x - 1)
        last.x = source.x;
    if (cell.y == target.y - 1)
        last.y = source.y;
    float value = EMPTY;
    for (int y = first.y; y < last.y; ++y)
        for (int x = first.x; x < last.x; ++x)
            value = COMBINE(value, imageLoad(level, ivec2(x, y)).r);
    return value;
}

float reduced(readonly image2DRect level, ivec2 cell) {
    ivec2 source = imageSize(level);
    ivec2 target = max(ivec2(1), source / SCALE_FACTOR);
    bvec2 leftOver = bvec2(ivec2(equal(cell, target - 1)) * ivec2(notEqual(source, target * SCALE_FACTOR)));
    if (SCALE_FACTOR != 2 || any(leftOver))
        return looped(level, cell, source, target);
    ivec2 first = cell * 2;
    return COMBINE(COMBINE(imageLoad(level, first).r, imageLoad(level, first + ivec2(1, 0)).r),
                   COMBINE(imageLoad(level, first + ivec2(0, 1)).r, imageLoad(level, first + ivec2(1, 1)).r));
}

void main() {
    ivec2 cell = passCell();
    output1 = reduced(level1, cell);
#if INPUTS > 1
    output2 = reduced(level2, cell);
#endif
#if INPUTS > 2
    output3 = reduced(level3, cell);
#endif
#if INPUTS > 3
    output4 = reduced(level4, cell);
#endif
}
