// Level 0: one channel of each input cell, or EMPTY outside the subset
// (from subsetStart up to, not including, subsetEnd).
#include "map_reduce/inputs.glsl"

uniform bool usingSubset;
uniform ivec2 subsetStart;
uniform ivec2 subsetEnd;
uniform uint attributeOffset;

// The rectangle's texture coordinates fall on the centre of the texel each
// fragment writes, and the pass samples its inputs nearest, whatever filter
// their layer set: a software rasteriser samples a texel that way at about
// three quarters of the cost of fetching it by its index.
in vec2 texCoord;

float mapped(sampler2DRect rows, bool counted) {
    return counted ? texture(rows, texCoord)[min(attributeOffset, 3u)] : EMPTY;
}

void main() {
    ivec2 cell = passCell();
    bool counted = !usingSubset || (all(greaterThanEqual(cell, subsetStart)) && all(lessThan(cell, subsetEnd)));
    output1 = mapped(texture1, counted);
#if INPUTS > 1
    output2 = mapped(texture2, counted);
#endif
#if INPUTS > 2
    output3 = mapped(texture3, counted);
#endif
#if INPUTS > 3
    output4 = mapped(texture4, counted);
#endif
}
