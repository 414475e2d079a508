#version 450
// Keeps the deepest water each cell has held since the last reset: the
// larger of the stored maximum and the depth the water has now.
#include "operations/fragment_pass.glsl"
#include "generated/layer_layout.glsl"

uniform sampler2DRect data1; // the stored maximum, in x
uniform sampler2DRect data2; // the water's depth row

layout(location = 0) out vec4 maximum;

void main() {
    ivec2 cell = outputCell();
    float stored = texelFetch(data1, cell).x;
    float depth = texelFetch(data2, cell)[WATER_DEPTH];
    maximum = vec4(max(stored, depth), 0.0, 0.0, 0.0);
}
