#version 450
// Pillars (bars of a chart over the land), many per draw: a unit column from
// y 0 to 1 stretched to each instance's height, given in the first custom
// attribute, before the instance's own placement.
in vec3 kitPosition;
in vec3 kitNormal;
in vec2 kitTexCoord0;

#include "models/instance_attributes.glsl"

void main() {
    float height = max(customAttributes.x, 0.0);
    emitInstance(vec4(kitPosition.x, kitPosition.y * height, kitPosition.z, 1.0), kitNormal, kitTexCoord0, kitTexCoord0);
}
