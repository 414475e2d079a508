// The rows of a map-reduce pass: INPUTS textures in, one output each.
// Cells are taken from gl_FragCoord, so a pass reads exactly the texel it
// writes, whatever the interpolation of the rectangle.
uniform sampler2DRect texture1;
uniform sampler2DRect texture2;
uniform sampler2DRect texture3;
uniform sampler2DRect texture4;

#ifndef OUTPUT_TYPE
#define OUTPUT_TYPE float
#endif

layout(location = 0) out OUTPUT_TYPE output1;
#if INPUTS > 1
layout(location = 1) out OUTPUT_TYPE output2;
#endif
#if INPUTS > 2
layout(location = 2) out OUTPUT_TYPE output3;
#endif
#if INPUTS > 3
layout(location = 3) out OUTPUT_TYPE output4;
#endif

ivec2 passCell() { return ivec2(gl_FragCoord.xy); }
