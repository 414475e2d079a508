#version 450
// After operations/ice/rest_check.glsl: the ice pass runs unless the ice is
// at rest now and was at rest at the last check too, with nothing else
// writing the ice since (CONTINUING, known to the program side). Only then
// do both of the ice layer's buffers already hold what the pass would write,
// whichever of them the swap after it makes current. One invocation does the
// work.
layout(local_size_x = 1) in;

uniform ivec2 FULL_GROUPS;
uniform bool CONTINUING;

layout(std430, binding = 0) buffer IceRest {
    uint groups[3];
    uint busy;
    uint settled;
};

void main() {
    bool rest = busy == 0u;
    bool skip = rest && settled != 0u && CONTINUING;
    groups[0] = skip ? 0u : uint(FULL_GROUPS.x);
    groups[1] = skip ? 0u : uint(FULL_GROUPS.y);
    groups[2] = 1u;
    settled = rest ? 1u : 0u;
    busy = 0u;
}
