#version 450
// One vertex of a wall at the map's edge. Top vertices (y 1.0) rise to the
// edge's surface, its water included; bottom ones keep their depth.

#include "generated/layer_layout.glsl"

uniform mat4 kitModelViewProjection;
uniform sampler2DRect waterTexture;  // the map-wide water row 0: landHeight, waterHeight, ...
uniform ivec3 cameraOffset;
uniform bool renderWater;

in vec4 kitPosition;
in vec2 kitTexCoord0;  // the column's water texel, at its centre

out float height;
out vec2 column;  // the edge's land height and water surface

void main() {
    vec4 cell = texelFetch(waterTexture, ivec2(floor(kitTexCoord0)));
    float land = cell[WATER_LAND_HEIGHT];
    float surface = renderWater ? land + max(cell[WATER_DEPTH], 0.0) : land;
    height = kitPosition.y == 1.0 ? surface : kitPosition.y;
    column = vec2(land, surface);
    vec3 world = vec3(kitPosition.x, height, kitPosition.z) - vec3(cameraOffset);
    gl_Position = kitModelViewProjection * vec4(world, 1.0);
}
