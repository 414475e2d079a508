#version 450
// Fills every cell of a float layer with one value, so a layer can be
// cleared or reset without a copy from the CPU.
#include "operations/fragment_pass.glsl"

uniform vec4 value;

layout(location = 0) out vec4 result;

void main() { result = value; }
