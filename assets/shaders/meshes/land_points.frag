#version 450
// The first of the distant ground's two passes: each chunk's triangles
// write, for the pixels they win the depth test for, the ground point the
// pixel shows (its cells, the drawn height and the shading group of its
// chunk). The ground's colour is then worked out once a pixel, over the
// whole frame, instead of for every block of fragments the small far
// triangles touch.
#include "meshes/land_common.glsl"

in vec3 worldPosition;
in vec2 localPosition;
uniform float surfaceGroup;
out vec4 surfacePoint;

void main() {
    surfacePoint = vec4(vec2(worldOffset.xz) + localPosition, worldPosition.y, surfaceGroup);
}
