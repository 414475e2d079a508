#version 450
// Plant models near the camera, many instances per draw.
in vec3 kitPosition;
in vec3 kitNormal;
in vec2 kitTexCoord0;
in vec2 kitTexCoord1;

#include "models/instance_attributes.glsl"

// The vertex in the model's own space, so the leaf pattern stays on the plant
// as the camera moves.
out vec3 vModelPosition;

void main() {
    emitInstance(vec4(kitPosition, 1.0), kitNormal, kitTexCoord0, kitTexCoord1);
    vModelPosition = kitPosition;
}
