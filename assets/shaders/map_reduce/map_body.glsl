// Level 0: one channel of each input cell, or EMPTY outside the subset
// (from subsetStart up to, not including, subsetEnd).
#include "map_reduce/inputs.glsl"

uniform bool usingSubset;
uniform ivec2 subsetStart;
uniform ivec2 subsetEnd;
uniform uint attributeOffset;

float mapped(sampler2DRect rows, ivec2 cell, bool counted) {
    return counted ? texelFetch(rows, cell)[min(attributeOffset, 3u)] : EMPTY;
}

void main() {
    ivec2 cell = passCell();
    bool counted = !usingSubset || (all(greaterThanEqual(cell, subsetStart)) && all(lessThan(cell, subsetEnd)));
    output1 = mapped(texture1, cell, counted);
#if INPUTS > 1
    output2 = mapped(texture2, cell, counted);
#endif
#if INPUTS > 2
    output3 = mapped(texture3, cell, counted);
#endif
#if INPUTS > 3
    output4 = mapped(texture4, cell, counted);
#endif
}
