#version 450
// The "groundwater" layer: the "groundWater" channel of the water layer's
// third row (the layer's first extra texture), 1.0 being the most rain can
// bring, as a blue that deepens and thickens with the amount.

in vec2 worldCell;
in vec2 localCell;
in float surfaceHeight;

uniform int numCustomRows;
uniform sampler2DRect data4;
uniform ivec2 data4_offset;
uniform int data4_resolution;

#include "meshes/data_texel.glsl"

out vec4 fragColour;

void main() {
    if (numCustomRows < 1)
        discard;
    ivec2 texel = rowTexel(worldCell, data4_resolution, data4_offset, textureSize(data4));
    float amount = clamp(texelFetch(data4, texel).g, 0.0, 1.0);
    fragColour = vec4(mix(vec3(0.6, 0.85, 1.0), vec3(0.0, 0.15, 0.6), amount), 0.15 + 0.6 * amount);
}
