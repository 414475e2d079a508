#version 450
// Pillars: one flat colour per instance (the custom attributes' y, z, w as
// red, green, blue), lit like every model.
#include "models/instance_shading.glsl"

void main() { fragColour = finish(vec4(vCustomAttributes.yzw, 1.0)); }
