#version 450
// Where animals can live, per mille of a full herd (ANIMALS_FULL_DENSITY).
//  - Deer density: dry land only, none where water stands deeper than
//    WATER_DRY_DEPTH or lava lies. Grazing thins with height, from full at
//    the sea level to THIN_SHARE of it at THIN_HEIGHT and above.
//  - Shore density: shallow water over land and the low land along it, the
//    ground crabs and crocodiles keep to: full at the water's edge, none
//    where the water is deeper than SHORE_DEPTH, nothing under lava.
#include "operations/fragment_pass.glsl"
#include "generated/layer_layout.glsl"

uniform sampler2DRect data1; // water row 0
uniform sampler2DRect data2; // lava row 0: lava depth first

layout(location = 0) out uvec4 animals;

const float THIN_HEIGHT = 600.0;
const float THIN_SHARE = 0.1;
const float SHORE_DEPTH = 4.0;
const float SHORE_HEIGHT = 30.0;

uint perMille(float share) { return uint(round(ANIMALS_FULL_DENSITY * clamp(share, 0.0, 1.0))); }

void main() {
    ivec2 cell = outputCell();
    vec4 heights = texelFetch(data1, cell);
    float land = heights[WATER_LAND_HEIGHT];
    float water = heights[WATER_DEPTH];
    float lava = texelFetch(data2, cell)[LAVA_HEIGHT];
    animals = uvec4(0u);
    if (lava > 0.0)
        return;
    bool dry = water <= WATER_DRY_DEPTH;
    if (dry && land >= 0.0)
        animals[ANIMALS_DEER_DENSITY] = perMille(mix(1.0, THIN_SHARE, clamp(land / THIN_HEIGHT, 0.0, 1.0)));
    float shore = dry ? 1.0 - land / SHORE_HEIGHT : 1.0 - water / SHORE_DEPTH;
    animals[ANIMALS_SHORE_DENSITY] = perMille(shore);
}
