#version 450
// The "rainfall" layer: the year's total rainfall (the layer's first extra
// texture, channel "rainfallChannel") for the overlay pass to colour by its
// legend. Red holds the value, green marks the layer's own pixels.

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
    fragColour = vec4(texelFetch(data4, texel)[rainfallChannel], 1.0, 0.0, 1.0);
}
