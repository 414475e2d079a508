#version 450
// The "rainfall" layer: the year's total rainfall (the layer's first extra
// texture, channel "rainfallChannel"), from sand for dry land to deep blue
// for the wettest, over the ground.

in vec2 worldCell;
in vec2 localCell;
in float surfaceHeight;

uniform int numCustomRows;
uniform sampler2DRect data4;
uniform ivec2 data4_offset;
uniform int data4_resolution;
uniform int rainfallChannel = 0;

#include "meshes/data_texel.glsl"

out vec4 fragColour;

void main() {
    if (numCustomRows < 1)
        discard;
    ivec2 texel = rowTexel(worldCell, data4_resolution, data4_offset, textureSize(data4));
    float rain = clamp(texelFetch(data4, texel)[rainfallChannel], 0.0, 1.0);
    vec3 dry = vec3(0.86, 0.74, 0.5), moderate = vec3(0.35, 0.7, 0.4), wet = vec3(0.1, 0.25, 0.75);
    vec3 colour = rain < 0.5 ? mix(dry, moderate, rain * 2.0) : mix(moderate, wet, rain * 2.0 - 1.0);
    fragColour = vec4(colour, 0.6);
}
