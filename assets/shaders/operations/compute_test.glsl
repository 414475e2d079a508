#version 450
// The start-up check of float compute passes: adds 1 to the first channel of
// both bound rows, so a check that knows what it wrote can tell that both
// the sampler and the image side of a read-write binding reach the shader.
layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec2 DATA_OFFSET;
uniform ivec2 generic_layer_1_size;

layout(binding = 0) uniform sampler2DRect first;  // generic_layer_1 row 1
layout(binding = 1) uniform sampler2DRect second; // generic_layer_2 row 0
layout(rgba32f, binding = 0) writeonly uniform image2DRect firstOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect secondOut;

void main() {
    const ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, generic_layer_1_size)))
        return;
    imageStore(firstOut, cell, texelFetch(first, cell) + vec4(1.0, 0.0, 0.0, 0.0));
    imageStore(secondOut, cell, texelFetch(second, cell) + vec4(1.0, 0.0, 0.0, 0.0));
}
