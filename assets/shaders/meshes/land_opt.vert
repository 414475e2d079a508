#version 450
// The land's lean variant for slow machines and distant chunks: each grid
// point at its height, no diagonal switching and no seam matching with
// coarser neighbours.
#include "meshes/land_common.glsl"

uniform mat4 kitModelViewProjection;
uniform bool useWaterOffset;

in vec4 kitPosition;

out vec3 worldPosition; // cells from the camera's offset, height in y
out vec2 localPosition; // cells from the chunk's first cell

void main() {
    vec2 local = kitPosition.xz * fResolution;
    float height = landHeightAt(local);
    if (useWaterOffset)
        local += waterOffsetAt(local).xy;
    localPosition = local;
    worldPosition = vec3(cameraOffset) + vec3(local.x, height, local.y);
    gl_Position = kitModelViewProjection * vec4(worldPosition, 1.0);
}
