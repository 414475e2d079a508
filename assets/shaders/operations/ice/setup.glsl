#version 450
// Before each ice pass: clears the activation marks (one cell per display
// chunk), which the pass then sets again where there is ice. One work group
// walks the whole activation grid. The sentinel back buffer needs nothing
// here: the ice pass writes every one of its texels.
layout(local_size_x = 8, local_size_y = 8) in;

uniform ivec2 iceActivation_size;

layout(binding = 0) uniform usampler2DRect sentinals;
layout(rg8, binding = 0) writeonly uniform image2DRect activationOut;
layout(r32ui, binding = 1) writeonly uniform uimage2DRect sentinalsBack;

void main() {
    ivec2 first = ivec2(gl_LocalInvocationID.xy);
    for (int y = first.y; y < iceActivation_size.y; y += 8)
        for (int x = first.x; x < iceActivation_size.x; x += 8)
            imageStore(activationOut, ivec2(x, y), vec4(0.0));
}
