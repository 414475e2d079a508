#version 450
// The start-up check of fragment passes: a fixed arithmetic on each channel
// that a check can verify on the CPU for every cell.
#include "operations/fragment_pass.glsl"

uniform sampler2DRect data1;

layout(location = 0) out vec4 result;

void main() {
    const vec4 value = texture(data1, texCoord);
    result = vec4(value.x * 2.34, value.y - 17.5, value.z + 12.12, value.w / 14.55);
}
