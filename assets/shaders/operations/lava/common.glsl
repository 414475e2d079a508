// What the two lava passes share. Lava moves by virtual pipes with inertia
// between each cell and its four neighbours, driven by the difference of the
// lava surfaces (land plus lava).
//
// Lava channels the passes give a meaning to (the lava layer's rows):
//   row 0  x lavaHeight, the lava's depth; y addedLava, lava the brush put
//          down that the next step takes in (then 0); w landAdd, land made
//          of cooled lava on this cell so far;
//   row 1  the flows to the four neighbours, kept between steps;
//   row 2  x, y texture offsets moved along the flow; z lavaDisplayHeight
//          (its surface, or 16 below the land where there is none); w the
//          lava's temperature, 1 as it comes out and 0 when it sets;
//   row 3  y lavaAdd, lava a brush stroke put down, which the next step takes
//          in like addedLava (then 0); the rest carried as it is.
// Lava cools by COOLING_PER_STEP each step, faster under water (WATER_IMPACT),
// and mixes its temperature with the lava flowing in. Lava at temperature 0
// sets: it becomes igneous rock on top of the cell's column and raises the
// land by its depth. Lava no deeper than MIN_LAVA_REMAINING stays where it is.

layout(local_size_x = 8, local_size_y = 8) in;

#include "generated/layer_layout.glsl"

uniform int step_count;
uniform ivec2 DATA_OFFSET;
uniform ivec2 lava_size;

uniform float TIMESTEP;
uniform float FLOW_PERCENT;
uniform float FLOW_CUTOFF;
uniform float MAX_FLOW_PERCENT_PER_STEP;
uniform float HEIGHT_DIFFERENTIAL_FOR_MAX_FLOW;
uniform float MIN_LAVA_REMAINING;
uniform float WATER_IMPACT;
uniform float TEXTURE_FLOW_RATE;

// Both passes read and write all four lava rows first, on units 0 to 3.
layout(binding = 0) uniform sampler2DRect lava0;
layout(binding = 1) uniform sampler2DRect lava1;
layout(binding = 2) uniform sampler2DRect lava2;
layout(binding = 3) uniform sampler2DRect lava3;

layout(rgba32f, binding = 0) writeonly uniform image2DRect lava0Out;
layout(rgba32f, binding = 1) writeonly uniform image2DRect lava1Out;
layout(rgba32f, binding = 2) writeonly uniform image2DRect lava2Out;
layout(rgba32f, binding = 3) writeonly uniform image2DRect lava3Out;

// Lava that moves nothing is set in about this many steps.
const float COOLING_PER_STEP = 1.0 / 1200.0;
const float NO_LAVA_DISPLAY_DEPTH = 16.0;
const float LAVA_EPSILON = 1e-4;

// Flow channel i goes to neighbour i: 0 -x, 1 +x, 2 -y, 3 +y. This is the
// lava layer's own order, not the water's (whose flows run (0, -1), (+1, 0),
// (0, +1), (-1, 0)); only the lava passes read these flows. The neighbour
// receives the flow on its own channel i ^ 1.
const ivec2 NEIGHBOURS[4] = ivec2[4](ivec2(-1, 0), ivec2(1, 0), ivec2(0, -1), ivec2(0, 1));

ivec2 currentCell() { return ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET; }

bool inside(ivec2 cell) { return all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, lava_size)); }
