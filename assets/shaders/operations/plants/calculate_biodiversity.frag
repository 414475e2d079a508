#version 450
// Biodiversity: the animals per hectare of each kind a cell supports, from
// the animals layer's densities (per mille of a full herd) and the world's
// animals per hectare. Deer, rabbits and bears follow the deer density; ibex
// keep to the high, thin pastures (the part of the density that height has
// taken); crabs and crocodiles to the shore density. Boar follow the deer at
// BOAR_PER_DEER and wolves hunt them at WOLF_PER_DEER. Of the cover, grass is
// the grazing share, trees the rest of the land and swamp the shore. Row 3
// carries the deer density share itself in its first channel.
#include "operations/fragment_pass.glsl"
#include "generated/layer_layout.glsl"

uniform usampler2DRect data1; // animals row 0

uniform float DEER_PER_HECTARE;
uniform float CRABS_PER_HECTARE;
uniform float CROCS_PER_HECTARE;
uniform float BEARS_PER_HECTARE;
uniform float IBEX_PER_HECTARE;
uniform float RABBITS_PER_HECTARE;

layout(location = 0) out vec4 row0;
layout(location = 1) out vec4 row1;
layout(location = 2) out vec4 row2;
layout(location = 3) out vec4 row3;

const float BOAR_PER_DEER = 0.5;
const float WOLF_PER_DEER = 0.05;

void main() {
    uvec4 densities = texelFetch(data1, outputCell());
    float share = float(densities[ANIMALS_DEER_DENSITY]) / ANIMALS_FULL_DENSITY;
    float shore = float(densities[ANIMALS_SHORE_DENSITY]) / ANIMALS_FULL_DENSITY;
    float highland = share > 0.0 ? 1.0 - share : 0.0;
    float deer = share * DEER_PER_HECTARE;
    vec4 rows[2] = vec4[2](vec4(0.0), vec4(0.0));
    rows[BIODIVERSITY_DEER_ROW][BIODIVERSITY_DEER] = deer;
    rows[BIODIVERSITY_CRAB_ROW][BIODIVERSITY_CRAB] = shore * CRABS_PER_HECTARE;
    rows[BIODIVERSITY_IBEX_ROW][BIODIVERSITY_IBEX] = highland * IBEX_PER_HECTARE;
    rows[BIODIVERSITY_CROC_ROW][BIODIVERSITY_CROC] = shore * CROCS_PER_HECTARE;
    rows[BIODIVERSITY_RABBIT_ROW][BIODIVERSITY_RABBIT] = share * RABBITS_PER_HECTARE;
    rows[BIODIVERSITY_BEAR_ROW][BIODIVERSITY_BEAR] = share * BEARS_PER_HECTARE;
    rows[BIODIVERSITY_BOAR_ROW][BIODIVERSITY_BOAR] = deer * BOAR_PER_DEER;
    rows[BIODIVERSITY_WOLF_ROW][BIODIVERSITY_WOLF] = deer * WOLF_PER_DEER;
    row0 = rows[0];
    row1 = rows[1];
    row2 = vec4(highland, share, shore, 0.0);
    row3 = vec4(share, 0.0, 0.0, 0.0);
}
