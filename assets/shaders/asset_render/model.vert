#version 450
// One model seen from one atlas direction; the instance record places it.
in vec3 kitPosition;
in vec3 kitNormal;
in vec2 kitTexCoord0;
in vec2 kitTexCoord1;

#include "models/instance_attributes.glsl"

uniform mat4 kitViewMatrix;

// Normal and place seen from the camera: the billboard is drawn facing it.
out vec3 vViewNormal;
out vec3 vViewPosition;

void main() {
    emitInstance(vec4(kitPosition, 1.0), kitNormal, kitTexCoord0, kitTexCoord1);
    vViewNormal = normalize(mat3(kitViewMatrix) * vNormal);
    vViewPosition = (kitViewMatrix * vec4(vPosition, 1.0)).xyz;
}
