#version 450
// Fills every cell of an unsigned-integer layer with one value (ids, masks
// and counters, which a float output would round).
#include "operations/fragment_pass.glsl"

uniform uvec4 value;

layout(location = 0) out uvec4 result;

void main() { result = value; }
