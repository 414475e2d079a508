#version 450
// Skinned models: display texture, emissive layer and highlight.
#include "models/instance_shading.glsl"

void main() { fragColour = finish(texture(displayTexture, vTexCoord)); }
