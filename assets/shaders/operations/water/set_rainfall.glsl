#version 450
// Rewrites each of the eight rainfall attributes by its mode:
//   0 keeps it;
//   1 copies attribute copyFroms[i] (as it was before this pass);
//   2 a level: attributeAmounts[i] spread by attributeVariances[i] with a
//     smooth noise pattern that starts at randomOffsets[i], so that
//     amount x (1 - variance) <= value <= amount x (1 + variance), within 0..1;
//   3 rises linearly from 0 at the west edge to 1 at the east edge.
// The year's mean follows the schedule in force (attributeMappings, not the
// preset's, which the world takes on afterwards); the rainfall in force is
// the copy pass's.
#include "operations/rainfall/common.glsl"

uniform int resolution;
uniform int attributeMappings[8];
uniform int attributeModes[8];
uniform float attributeAmounts[8];
uniform float attributeVariances[8];
uniform int randomOffsets[8];
uniform int copyFroms[8];

layout(binding = 0) uniform sampler2DRect rainfall0;
layout(binding = 1) uniform sampler2DRect rainfall1;
layout(binding = 2) uniform sampler2DRect rainfall2;

layout(rgba16, binding = 0) writeonly uniform image2DRect rainfall0Out;
layout(rgba16, binding = 1) writeonly uniform image2DRect rainfall1Out;
layout(rg16, binding = 2) writeonly uniform image2DRect rainfall2Out;

// The pattern's features are about this many cells across.
const float NOISE_SCALE = 24.0;

float hash(ivec2 p) {
    uint h = uint(p.x) * 374761393u + uint(p.y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h >> 8) / 16777216.0;
}

// Smooth value noise in [0, 1).
float valueNoise(vec2 p) {
    ivec2 i = ivec2(floor(p));
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = mix(hash(i), hash(i + ivec2(1, 0)), f.x);
    float b = mix(hash(i + ivec2(0, 1)), hash(i + ivec2(1, 1)), f.x);
    return mix(a, b, f.y);
}

float attributeValue(int i, ivec2 cell, vec4 low, vec4 high) {
    float old = attributeOf(low, high, i);
    switch (attributeModes[i]) {
    case 1: return attributeOf(low, high, clamp(copyFroms[i], 0, 7));
    case 2: {
        vec2 p = vec2(cell + rainfall_offset) / NOISE_SCALE + vec2(float(randomOffsets[i]) * 7.31, float(randomOffsets[i]) * 3.17);
        float spread = valueNoise(p) * 2.0 - 1.0;
        return clamp(attributeAmounts[i] * (1.0 + attributeVariances[i] * spread), 0.0, 1.0);
    }
    case 3: return float(cell.x + rainfall_offset.x) / float(max(rainfall_size.x - 1, 1));
    }
    return old;
}

void main() {
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    vec4 low = texelFetch(rainfall0, cell);
    vec4 high = texelFetch(rainfall1, cell);
    vec4 newLow, newHigh;
    for (int i = 0; i < 4; ++i) {
        newLow[i] = attributeValue(i, cell, low, high);
        newHigh[i] = attributeValue(i + 4, cell, low, high);
    }
    imageStore(rainfall0Out, cell, newLow);
    imageStore(rainfall1Out, cell, newHigh);
    imageStore(rainfall2Out, cell, vec4(texelFetch(rainfall2, cell).x, yearlyMean(newLow, newHigh, attributeMappings), 0.0, 0.0));
}
