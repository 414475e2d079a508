#version 450
// River length: how many cells of river lie upstream of a cell, counting the
// cell itself. A cell is river where it holds more than RIVER_DEPTH of water
// above the sea level; its length is one more than the longest of its
// upstream neighbours' previous lengths, where an upstream neighbour is river
// whose primary flow goes into this cell with some flow and whose water
// surface stands higher (so a lake at rest, or water circling, never counts
// up). Each pass carries the lengths one cell further downstream, so a
// river's full length builds up over as many updates as it has cells. Dry
// land and the sea read 0.
#include "operations/fragment_pass.glsl"
#include "generated/layer_layout.glsl"

uniform sampler2DRect data1; // riverLength row 0: the previous length
uniform sampler2DRect data2; // water row 0: land, water, total heights
uniform sampler2DRect data3; // water row 1: flows0 to flows3
uniform sampler2DRect data4; // water row 2: primary flow direction
uniform ivec2 data2_size;

layout(location = 0) out vec4 riverLength;

const float RIVER_DEPTH = 0.01;
const float FLOW_EPSILON = 1e-6;

bool isRiver(vec4 heights) { return heights[WATER_DEPTH] > RIVER_DEPTH && heights[WATER_LAND_HEIGHT] >= 0.0; }

void main() {
    ivec2 cell = outputCell();
    vec4 heights = texelFetch(data2, cell);
    if (!isRiver(heights)) {
        riverLength = vec4(0.0);
        return;
    }
    float longest = 0.0;
    for (int i = 0; i < 4; ++i) {
        ivec2 other = cell + FRAGMENT_NEIGHBOURS[i];
        if (!insideGrid(other, data2_size))
            continue;
        vec4 otherHeights = texelFetch(data2, other);
        // The neighbour reaches this cell through its own channel i ^ 2.
        int towardsHere = i ^ 2;
        bool mainFlowHere = int(floor(texelFetch(data4, other)[WATER_PRIMARY_FLOW_DIRECTION] + 0.5)) == towardsHere;
        bool flowing = texelFetch(data3, other)[towardsHere] > FLOW_EPSILON;
        if (isRiver(otherHeights) && mainFlowHere && flowing && otherHeights[WATER_SURFACE_HEIGHT] > heights[WATER_SURFACE_HEIGHT])
            longest = max(longest, texelFetch(data1, other).x);
    }
    riverLength = vec4(longest + 1.0, 0.0, 0.0, 0.0);
}
