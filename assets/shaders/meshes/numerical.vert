#version 450
// One grid point of the numbers view: where it lies on the surface and the
// value to write there.

uniform sampler2DRect data1;  // "water" row 0: landHeight, waterHeight, totalHeight, waterDisplayHeight
uniform sampler2DRect data2;  // "waterOffset": offsetX, offsetY, flipTriangles, unused
uniform sampler2DRect data3;  // the chosen layer's chosen row
uniform int data1_resolution;
uniform ivec2 data1_offset;
uniform int data2_resolution;
uniform ivec2 data2_offset;
uniform int data3_resolution;
uniform ivec2 data3_offset;

uniform mat4 kitModelViewProjection;
uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform float fResolution;
uniform bool useWaterOffset;
uniform int dataAttribute;

in vec4 kitPosition;

out float value;

#include "meshes/data_texel.glsl"
#include "generated/layer_layout.glsl"

vec4 fetchAt(sampler2DRect data, vec2 worldCell, int scale, ivec2 offset) {
    return texelFetch(data, rowTexel(worldCell, scale, offset, textureSize(data)));
}

void main() {
    vec2 local = kitPosition.xz * fResolution;
    vec2 world = vec2(worldOffset.xz) + local;
    // Numbers stand on whatever is on top, water or land.
    float height = fetchAt(data1, world, data1_resolution, data1_offset)[WATER_SURFACE_HEIGHT];
    if (useWaterOffset) {
        vec4 offset = fetchAt(data2, world, data2_resolution, data2_offset);
        local += vec2(offset[WATER_OFFSET_X], offset[WATER_OFFSET_Y]);
    }
    value = fetchAt(data3, world, data3_resolution, data3_offset)[clamp(dataAttribute, 0, 3)];
    gl_Position = kitModelViewProjection * vec4(vec3(cameraOffset) + vec3(local.x, height + 0.25, local.y), 1.0);
}
