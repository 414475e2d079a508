#version 450
// One corner of a collision sandbox block: the cell it stands for has moved
// to the position the collision pass left in the layer's first row.

uniform sampler2DRect data1;  // "collision" row 0: positionX, positionY, positionZ, active
uniform ivec2 data1_offset;
uniform ivec2 data1_size;
uniform int data1_resolution;
uniform ivec2 offset;         // the block's first grid point
uniform float fResolution;
uniform mat4 kitModelViewProjection;

in vec4 kitPosition;

out vec3 cellPosition;

#include "meshes/data_texel.glsl"

void main() {
    vec2 cells = (vec2(offset) + kitPosition.xz) * fResolution;
    cellPosition = texelFetch(data1, rowTexel(cells, data1_resolution, data1_offset, data1_size)).xyz;
    gl_Position = kitModelViewProjection * vec4(cellPosition, 1.0);
}
