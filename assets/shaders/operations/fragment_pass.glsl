// What every fragment pass of the simulation shares: the rectangle drawn over
// the whole output layer, whose cell the fragment is, and the output's
// uniforms. Inputs are the passes' own "data<n>" samplers; an input of the
// output's size is read at the same cell.
in vec2 texCoord;

uniform ivec2 output_size;
uniform int output_resolution;
uniform ivec2 output_offset;
uniform int step_count;

// The texel coordinates equal gl_FragCoord over the rectangle; the
// fragment's own coordinate is exact where interpolation might round.
ivec2 outputCell() { return ivec2(gl_FragCoord.xy); }

bool insideGrid(ivec2 cell, ivec2 size) { return all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, size)); }

// Neighbour i of a cell: 0 (0, -1), 1 (+1, 0), 2 (0, +1), 3 (-1, 0), the
// order of the water's flow channels and primary flow direction.
const ivec2 FRAGMENT_NEIGHBOURS[4] = ivec2[4](ivec2(0, -1), ivec2(1, 0), ivec2(0, 1), ivec2(-1, 0));
