#version 450
// One corner of a chunk of a layer drawn with a fragment shader chosen by
// the layer. Height mode 0 lies on whatever is on top (water, lava or land),
// mode 1 on the ground itself, for views of what is in or under the soil.

#include "meshes/chunk_grid.glsl"

uniform mat4 kitModelViewProjection;
uniform sampler2DRect data3;  // "lava" row 0: lavaHeight (a depth), addedLava, unused2, landAdd
uniform int heightMode;

in vec4 kitPosition;

out vec2 worldCell;      // cells from the world's first cell
out vec2 localCell;      // cells from the chunk's first cell
out float surfaceHeight;

void main() {
    vec2 local = switchedCorner(kitPosition.xyz, gl_VertexID);
    vec2 world = vec2(worldOffset.xz) + local;
    vec4 water = waterAt(world);
    float lavaDepth = texelFetch(data3, worldTexel(world, textureSize(data3)))[LAVA_HEIGHT];
    float height = heightMode == 1 ? water[WATER_LAND_HEIGHT]
                                  : max(water[WATER_SURFACE_HEIGHT], water[WATER_LAND_HEIGHT] + max(lavaDepth, 0.0));

    worldCell = world;
    localCell = local;
    surfaceHeight = height;
    local = offsetPoint(local);
    gl_Position = kitModelViewProjection * vec4(vec3(cameraOffset) + vec3(local.x, height, local.y), 1.0);
}
