#version 450
// One channel of the viewed texture as colour, blue at 0 through to red at
// "maxValue", evenly translucent so equal values read alike over any ground.
// The same texture sits on four units; the one sampler whose kind matches
// its target ("textureType") and texel type ("dataType") reads it.

in vec2 worldCell;

uniform sampler2DRect data3_rect_float;
uniform usampler2DRect data3_rect_unsigned;
uniform sampler2D data3_2d_float;
uniform usampler2D data3_2d_unsigned;
uniform int data3_resolution;
uniform ivec2 data3_offset;

uniform int attributePosition;
uniform float maxValue;
uniform int dataType;     // 0 float, 1 unsigned integer
uniform int textureType;  // 0 rectangle, 1 2-D

#include "meshes/data_texel.glsl"

out vec4 fragColour;

vec4 viewedTexel(vec2 cell) {
    if (textureType == 0) {
        ivec2 at = rowTexel(cell, data3_resolution, data3_offset, textureSize(data3_rect_float));
        return dataType == 0 ? texelFetch(data3_rect_float, at) : vec4(texelFetch(data3_rect_unsigned, at));
    }
    ivec2 at = rowTexel(cell, data3_resolution, data3_offset, textureSize(data3_2d_float, 0));
    return dataType == 0 ? texelFetch(data3_2d_float, at, 0) : vec4(texelFetch(data3_2d_unsigned, at, 0));
}

void main() {
    float value = viewedTexel(worldCell)[clamp(attributePosition, 0, 3)];
    float amount = clamp(value / max(maxValue, 1e-20), 0.0, 1.0);
    fragColour = vec4(amount, 0.15 + 0.5 * amount * (1.0 - amount), 1.0 - amount, 0.7);
}
