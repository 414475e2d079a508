#version 450
// The start-up check of unsigned integer layers: every channel of every cell
// goes up by one, so a read-back shows whether integer texels survive the
// sampler, the image store and the swap unconverted.
layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec2 DATA_OFFSET;
uniform ivec2 test_size;

layout(binding = 0) uniform usampler2DRect values;
layout(rgba32ui, binding = 0) writeonly uniform uimage2DRect valuesOut;

void main() {
    const ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, test_size)))
        return;
    imageStore(valuesOut, cell, texelFetch(values, cell) + uvec4(1u));
}
