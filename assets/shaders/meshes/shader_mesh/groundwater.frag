#version 450
// The "groundwater" layer: the "groundWater" channel of the water layer's
// third row (the layer's first extra texture) for the overlay pass to colour
// by its legend. Red holds the amount, green marks the layer's own pixels.

in vec2 worldCell;
in vec2 localCell;
in float surfaceHeight;

uniform int numCustomRows;
uniform sampler2DRect data4;
uniform ivec2 data4_offset;
uniform int data4_resolution;

#include "meshes/data_texel.glsl"
#include "generated/layer_layout.glsl"

out vec4 fragColour;

void main() {
    if (numCustomRows < 1)
        discard;
    ivec2 texel = rowTexel(worldCell, data4_resolution, data4_offset, textureSize(data4));
    fragColour = vec4(texelFetch(data4, texel)[WATER_GROUND_WATER], 1.0, 0.0, 1.0);
}
