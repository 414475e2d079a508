#version 450
// One corner of a chunk of the density view, on the drawn surface (land or
// water, whichever is on top) so the colours sit where the player looks.

#include "meshes/chunk_grid.glsl"

uniform mat4 kitModelViewProjection;

in vec4 kitPosition;

out vec2 worldCell;

void main() {
    vec2 local = switchedCorner(kitPosition.xyz, gl_VertexID);
    vec2 world = vec2(worldOffset.xz) + local;
    float height = waterAt(world)[WATER_SURFACE_HEIGHT];
    worldCell = world;
    local = offsetPoint(local);
    gl_Position = kitModelViewProjection * vec4(vec3(cameraOffset) + vec3(local.x, height, local.y), 1.0);
}
