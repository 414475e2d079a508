#version 450
// The "rainfall" layer for the overlay pass to colour by its legend: one of
// the eight rainfall patterns (rows 0 and 1, four to a row) while the player
// paints it, else the year's rainfall in force (row 2). Red holds the value,
// green marks the layer's own pixels.

in vec2 worldCell;
in vec2 localCell;
in float surfaceHeight;

uniform int numCustomRows;
uniform sampler2DRect data4;
uniform ivec2 data4_offset;
uniform int data4_resolution;
uniform sampler2DRect data5;
uniform ivec2 data5_offset;
uniform int data5_resolution;
uniform sampler2DRect data6;
uniform ivec2 data6_offset;
uniform int data6_resolution;
// 0 to 7: that pattern; 8 or more: the rainfall in force.
uniform int displayedAttribute = 0;

#include "meshes/data_texel.glsl"
#include "generated/layer_layout.glsl"

out vec4 fragColour;

void main() {
    if (numCustomRows < 3)
        discard;
    float value;
    if (displayedAttribute >= 0 && displayedAttribute < 4)
        value = texelFetch(data4, rowTexel(worldCell, data4_resolution, data4_offset, textureSize(data4)))[displayedAttribute];
    else if (displayedAttribute >= 4 && displayedAttribute < 8)
        value = texelFetch(data5, rowTexel(worldCell, data5_resolution, data5_offset, textureSize(data5)))[displayedAttribute - 4];
    else
        value = texelFetch(data6, rowTexel(worldCell, data6_resolution, data6_offset, textureSize(data6)))[RAINFALL_TOTAL];
    fragColour = vec4(value, 1.0, 0.0, 1.0);
}
