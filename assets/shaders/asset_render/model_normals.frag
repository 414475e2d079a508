#version 450
// The normal views of a model, as colours (0.5 + 0.5 n) in camera space.
// "mode": 4 the surface's own normals, which vary leaf by leaf; 5 the normals
// of the plant's rounded outline (from its centre), which light the billboard
// evenly from afar.
#include "models/instance_shading.glsl"

in vec3 vViewNormal;
in vec3 vViewPosition;

uniform int mode;
uniform mat4 kitViewMatrix;

void main() {
    vec4 surface = texture(displayTexture, vTexCoord);
    if (surface.a < 0.5)
        discard;
    vec3 normal;
    if (mode == 5) {
        vec3 centre = (kitViewMatrix * vec4(vInstanceWorld, 1.0)).xyz;
        vec3 outward = vViewPosition - centre;
        normal = length(outward) > 0.0 ? normalize(outward) : vec3(0.0, 0.0, 1.0);
    } else {
        normal = normalize(gl_FrontFacing ? vViewNormal : -vViewNormal);
    }
    fragColour = vec4(normal * 0.5 + 0.5, 1.0);
}
