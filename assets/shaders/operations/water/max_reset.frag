#version 450
// Starts a new maximum of the water: the stored maximum becomes the depth
// the water has now.
#include "operations/fragment_pass.glsl"
#include "generated/layer_layout.glsl"

uniform sampler2DRect data1; // the water's depth row

layout(location = 0) out vec4 maximum;

void main() {
    float depth = texelFetch(data1, outputCell())[WATER_DEPTH];
    maximum = vec4(depth, 0.0, 0.0, 0.0);
}
