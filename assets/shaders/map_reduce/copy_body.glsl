// The 1 x 1 result of each input into the matching row of the target, in
// every channel, so a reader finds it whichever channel it looks at.
#define OUTPUT_TYPE vec4
#include "map_reduce/inputs.glsl"

void main() {
    output1 = vec4(texelFetch(texture1, ivec2(0)).r);
#if INPUTS > 1
    output2 = vec4(texelFetch(texture2, ivec2(0)).r);
#endif
#if INPUTS > 2
    output3 = vec4(texelFetch(texture3, ivec2(0)).r);
#endif
#if INPUTS > 3
    output4 = vec4(texelFetch(texture4, ivec2(0)).r);
#endif
}
