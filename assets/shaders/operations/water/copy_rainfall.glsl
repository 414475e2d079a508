#version 450
// Puts attribute currentAttribute in force: its normalised rainfall into
// "totalRainfall" (rainfall row 2, x) and, converted to water per step by
// RAINFALL_NORMALISED_TO_SIM_CONVERSION, into "waterAdd" (water row 2, z).
#include "operations/rainfall/common.glsl"
#include "generated/layer_layout.glsl"

uniform ivec2 water_size;
uniform int currentAttribute;
uniform float RAINFALL_NORMALISED_TO_SIM_CONVERSION;

layout(binding = 0) uniform sampler2DRect water2;
layout(binding = 1) uniform sampler2DRect rainfall0;
layout(binding = 2) uniform sampler2DRect rainfall1;
layout(binding = 3) uniform sampler2DRect rainfall2;

layout(rgba32f, binding = 0) writeonly uniform image2DRect water2Out;
layout(rg16, binding = 1) writeonly uniform image2DRect rainfall2Out;

void main() {
    ivec2 cell = currentCell();
    if (!all(lessThan(cell, water_size)) || !inside(cell))
        return;
    float rain = attributeOf(texelFetch(rainfall0, cell), texelFetch(rainfall1, cell), clamp(currentAttribute, 0, 7));
    vec4 ground = texelFetch(water2, cell);
    ground[WATER_ADD] = rain * RAINFALL_NORMALISED_TO_SIM_CONVERSION;
    imageStore(water2Out, cell, ground);
    imageStore(rainfall2Out, cell, vec4(rain, texelFetch(rainfall2, cell).y, 0.0, 0.0));
}
