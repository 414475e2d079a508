#version 450
// Writes one value into one channel of a water row and leaves the other
// three as they were (the row is read as data1 and drawn back whole).
#include "operations/fragment_pass.glsl"

uniform sampler2DRect data1; // the row as it is
uniform int channel;         // 0 to 3
uniform float value;

layout(location = 0) out vec4 result;

void main() {
    vec4 texel = texelFetch(data1, outputCell());
    if (channel >= 0 && channel < 4)
        texel[channel] = value;
    result = texel;
}
