#version 450
// Water step 1 of 3: the flows of water and flood water out of every cell,
// the primary flow direction, and the groundwater's spread and drying.
// Unlike the other two passes it reads its neighbours straight from the rows:
// it needs only three values of each, and a shared tile of them measured
// slower here than the fetches it saved.
#include "operations/water/common.glsl"

layout(binding = 0) uniform sampler2DRect heights;    // water row 0
layout(binding = 1) uniform sampler2DRect flows;      // water row 1
layout(binding = 2) uniform sampler2DRect ground;     // water row 2
layout(binding = 3) uniform sampler2DRect sediments;  // water row 3
layout(binding = 4) uniform sampler2DRect floodFlows; // flood row 0

layout(rgba32f, binding = 0) writeonly uniform image2DRect heightsOut;
layout(rgba32f, binding = 1) writeonly uniform image2DRect flowsOut;
layout(rgba32f, binding = 2) writeonly uniform image2DRect groundOut;
layout(rgba16, binding = 3) writeonly uniform image2DRect floodFlowsOut;

void main() {
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    vec4 height = texelFetch(heights, cell);
    vec4 groundValues = texelFetch(ground, cell);
    vec4 sediment = texelFetch(sediments, cell);
    float land = height[WATER_LAND_HEIGHT];
    float water = height[WATER_DEPTH];
    float floodHeight = sediment[WATER_FLOOD_HEIGHT];

    vec4 drops = vec4(0.0);
    vec4 floodDrops = vec4(0.0);
    bvec4 open = bvec4(false);
    float groundWater = groundValues[WATER_GROUND_WATER];
    float groundChange = 0.0;
    for (int i = 0; i < 4; ++i) {
        ivec2 next = cell + NEIGHBOURS[i];
        open[i] = inside(next);
        next = clampToMap(next);
        vec4 nextHeight = texelFetch(heights, next);
        drops[i] = (land + water) - (nextHeight[WATER_LAND_HEIGHT] + nextHeight[WATER_DEPTH]);
        floodDrops[i] = (land + floodHeight) - (nextHeight[WATER_LAND_HEIGHT] + texelFetch(sediments, next)[WATER_FLOOD_HEIGHT]);
        // Each pair exchanges the same amount in opposite directions.
        groundChange += GROUNDWATER_DIFFUSE_RATE * (texelFetch(ground, next)[WATER_GROUND_WATER] - groundWater);
    }

    vec4 newFlows = pipeFlows(texelFetch(flows, cell), drops, open, water);
    vec4 newFloodFlows =
        pipeFlows(texelFetch(floodFlows, cell) * FLOOD_FLOW_SCALE, floodDrops, open, floodHeight);

    // The neighbour of the largest outflow. A cell that sends nothing keeps
    // the direction it had (a loaded world starts at 1 everywhere), as a
    // valid code: readers take every value as one of the four.
    float direction = clamp(floor(groundValues[WATER_PRIMARY_FLOW_DIRECTION] + 0.5), 0.0, 3.0);
    float largest = WATER_EPSILON;
    for (int i = 0; i < 4; ++i) {
        if (newFlows[i] > largest) {
            largest = newFlows[i];
            direction = float(i);
        }
    }

    // Groundwater relaxes towards the rainfall it is normalised to.
    float rainfall = RAINFALL_NORMALISED_TO_SIM_CONVERSION > 0.0 ? groundValues[WATER_ADD] / RAINFALL_NORMALISED_TO_SIM_CONVERSION : 0.0;
    groundWater += groundChange;
    groundWater += (rainfall - groundWater) * GROUNDWATER_DRY_RATE;

    imageStore(heightsOut, cell, heightsRow(land, water, displayHeight(land, water, floodHeight)));
    imageStore(flowsOut, cell, newFlows);
    vec4 groundRow = groundValues;
    groundRow[WATER_PRIMARY_FLOW_DIRECTION] = direction;
    groundRow[WATER_GROUND_WATER] = max(groundWater, 0.0);
    imageStore(groundOut, cell, groundRow);
    imageStore(floodFlowsOut, cell, clamp(newFloodFlows / FLOOD_FLOW_SCALE, 0.0, 1.0));
}
