#version 450
// Biodiversity: animals of each kind a cell holds, from the deer density
// (per mille of a full herd) and the animals per hectare of the world, over
// a cell of CELL_HECTARES at resolution 1. Every kind lives where deer can:
// a cell without deer holds nothing. Deer, ibex, bears and rabbits scale with
// the density; ibex keep to the high thin pastures, crabs and crocodiles to
// the lowest, best-watered ground, where the density is full; boar follow
// the deer at BOAR_PER_DEER and wolves hunt them at WOLF_PER_DEER. Of the
// cover, grass is the grazing share, trees the rest of the land and swamp the
// lowland. Row 3 carries the density share itself in its first channel.
#include "operations/fragment_pass.glsl"

uniform usampler2DRect data1; // animals row 0: deer density

uniform float DEER_PER_HECTARE;
uniform float CRABS_PER_HECTARE;
uniform float CROCS_PER_HECTARE;
uniform float BEARS_PER_HECTARE;
uniform float IBEX_PER_HECTARE;
uniform float RABBITS_PER_HECTARE;

layout(location = 0) out vec4 row0; // deer, crabs, ibex, crocodiles
layout(location = 1) out vec4 row1; // rabbits, bears, boar, wolves
layout(location = 2) out vec4 row2; // trees, grass, swamp
layout(location = 3) out vec4 row3;

const float DENSITY_FULL = 1000.0;
const float CELL_HECTARES = 1.0;
const float BOAR_PER_DEER = 0.5;
const float WOLF_PER_DEER = 0.05;
// Above this share the ground counts as lowland: crabs and crocodiles.
const float LOWLAND_SHARE = 0.95;

void main() {
    float share = float(texelFetch(data1, outputCell()).x) / DENSITY_FULL;
    // A resolution code s > 0 makes a cell s units a side, s < 0 one -s-th.
    float side = output_resolution > 0 ? float(output_resolution) : 1.0 / float(max(-output_resolution, 1));
    float hectares = CELL_HECTARES * side * side;
    float lowland = share >= LOWLAND_SHARE ? 1.0 : 0.0;
    float highland = share > 0.0 ? 1.0 - share : 0.0;
    float deer = share * DEER_PER_HECTARE * hectares;
    row0 = vec4(deer, lowland * CRABS_PER_HECTARE * hectares, highland * IBEX_PER_HECTARE * hectares,
                lowland * CROCS_PER_HECTARE * hectares);
    row1 = vec4(share * RABBITS_PER_HECTARE * hectares, share * BEARS_PER_HECTARE * hectares, deer * BOAR_PER_DEER,
                deer * WOLF_PER_DEER);
    row2 = vec4(highland, share, lowland, 0.0);
    row3 = vec4(share, 0.0, 0.0, 0.0);
}
