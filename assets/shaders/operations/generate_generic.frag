#version 450
// A generated starting layer: smooth value noise over the cells, scaled to
// [base, base + amplitude]. The seed moves the pattern, so two layers
// generated with different seeds do not line up.
#include "operations/fragment_pass.glsl"

uniform float base;
uniform float amplitude = 1.0;
uniform float frequency = 0.05; // pattern cycles per cell
uniform int seed;

layout(location = 0) out vec4 result;

float hash(ivec2 p) {
    uint h = uint(p.x) * 374761393u + uint(p.y) * 668265263u + uint(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 0xFFFFu) / 65535.0;
}

float valueNoise(vec2 at) {
    ivec2 cell = ivec2(floor(at));
    vec2 f = at - vec2(cell);
    f = f * f * (3.0 - 2.0 * f);
    float a = hash(cell), b = hash(cell + ivec2(1, 0));
    float c = hash(cell + ivec2(0, 1)), d = hash(cell + ivec2(1, 1));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

void main() {
    vec2 at = vec2(outputCell() + output_offset) * frequency;
    result = vec4(base + amplitude * valueNoise(at), 0.0, 0.0, 0.0);
}
