#version 450
// Deer density: the share of a full herd (DENSITY_FULL, per mille of
// DEER_PER_HECTARE, which the biodiversity pass applies) that a cell's land
// supports. Deer live on dry land only: none where water stands deeper than
// DRY_DEPTH or lava lies. Grazing thins with height, from full at the sea
// level to THIN_SHARE of it at THIN_HEIGHT and above.
#include "operations/fragment_pass.glsl"

uniform sampler2DRect data1; // water row 0: land, water heights
uniform sampler2DRect data2; // lava row 0: lava depth first

layout(location = 0) out uvec4 deer;

const float DRY_DEPTH = 0.01;
const float DENSITY_FULL = 1000.0;
const float THIN_HEIGHT = 600.0;
const float THIN_SHARE = 0.1;

void main() {
    ivec2 cell = outputCell();
    vec4 heights = texelFetch(data1, cell);
    float lava = texelFetch(data2, cell).x;
    if (heights.y > DRY_DEPTH || lava > 0.0 || heights.x < 0.0) {
        deer = uvec4(0u);
        return;
    }
    float share = mix(1.0, THIN_SHARE, clamp(heights.x / THIN_HEIGHT, 0.0, 1.0));
    deer = uvec4(uint(round(DENSITY_FULL * share)), 0u, 0u, 0u);
}
