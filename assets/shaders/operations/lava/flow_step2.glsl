#version 450
// Lava step 2 of 2: lava moves along the flows of step 1 (scaled by
// TIMESTEP, so a step of 0 moves nothing), takes in what the brush added,
// cools, and sets into igneous rock. Setting raises the land (water row 0)
// and puts the new rock on top of the cell's rock column, pushing the dirt
// and the old surface rock down into the deeper layers.
#include "operations/lava/common.glsl"
#include "operations/rock_layers.glsl"

layout(binding = 4) uniform sampler2DRect heights;    // water row 0
layout(binding = 5) uniform sampler2DRect rock;       // rockProperties row 0
layout(binding = 6) uniform sampler2DRect rockLayers; // rockProperties row 1

layout(rgba32f, binding = 4) writeonly uniform image2DRect heightsOut;
layout(rgba32f, binding = 5) writeonly uniform image2DRect rockOut;
layout(rgba32f, binding = 6) writeonly uniform image2DRect rockLayersOut;

// The rock type code of igneous rock, as the rock layers and the edits use it.
const int IGNEOUS = 1;
const int DIRT = 0;

// The cell's column with a new layer of igneous rock on top: the dirt and the
// old surface rock become the first deeper layers, above the layers the words
// hold (empty codes between them close up); past the eighth the deepest drop
// off.
void buryUnder(ivec2 cell, float thickness, inout vec4 surfaceRock, inout vec4 words) {
    if (surfaceRock[ROCK_DIRT_DEPTH] <= 0.0 && int(surfaceRock[ROCK_TYPE] + 0.5) == IGNEOUS) {
        surfaceRock[ROCK_DEPTH] += thickness;
        return;
    }
    RockLayer layers[10];
    int count = 0;
    if (surfaceRock[ROCK_DIRT_DEPTH] > 0.0) {
        layers[count] = RockLayer(DIRT, surfaceRock[ROCK_DIRT_DEPTH], false, true, true);
        count += 1;
    }
    if (surfaceRock[ROCK_DEPTH] > 0.0) {
        layers[count] = RockLayer(int(surfaceRock[ROCK_TYPE] + 0.5), surfaceRock[ROCK_DEPTH], false, true, true);
        count += 1;
    }
    for (int i = 0; i < 8; ++i) {
        RockLayer layer = unpackRockLayer(words, i);
        if (layer.present) {
            layers[count] = layer;
            count += 1;
        }
    }
    for (; count < 8; ++count)
        layers[count] = RockLayer(DIRT, 0.0, false, true, false);
    for (int i = 0; i < 4; ++i)
        words[i] = packRockLayers(layers[2 * i], layers[2 * i + 1]);
    surfaceRock[ROCK_DIRT_DEPTH] = 0.0;
    surfaceRock[ROCK_TYPE] = float(IGNEOUS);
    surfaceRock[ROCK_DEPTH] = thickness;
}

void main() {
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    vec4 state = texelFetch(lava0, cell);
    vec4 flows = texelFetch(lava1, cell);
    vec4 display = texelFetch(lava2, cell);
    vec4 height = texelFetch(heights, cell);
    vec4 surfaceRock = texelFetch(rock, cell);
    vec4 words = texelFetch(rockLayers, cell);

    float depth = max(state[LAVA_HEIGHT], 0.0);
    float heat = clamp(display[LAVA_TEMPERATURE], 0.0, 1.0);
    float outflow = (flows.x + flows.y + flows.z + flows.w) * TIMESTEP;
    float inflow = 0.0, inflowHeat = 0.0;
    vec2 push = vec2(float(flows.y - flows.x), float(flows.w - flows.z));
    for (int i = 0; i < 4; ++i) {
        ivec2 other = cell + NEIGHBOURS[i];
        if (!inside(other))
            continue;
        float amount = texelFetch(lava1, other)[i ^ 1] * TIMESTEP;
        inflow += amount;
        inflowHeat += amount * clamp(texelFetch(lava2, other)[LAVA_TEMPERATURE], 0.0, 1.0);
    }
    float stayed = max(depth - outflow, 0.0);
    vec4 queued = texelFetch(lava3, cell);
    float added = (max(state.y, 0.0) + max(queued[LAVA_ADD], 0.0)) * TIMESTEP;
    float next = stayed + inflow + added;
    if (next > LAVA_EPSILON)
        heat = (stayed * heat + inflowHeat + added) / next;
    float water = max(height[WATER_DEPTH], 0.0);
    heat = max(heat - TIMESTEP * COOLING_PER_STEP * (1.0 + WATER_IMPACT * min(water, 1.0)), 0.0);

    float landAdd = state.w;
    if (next > 0.0 && (heat <= 0.0 || next <= LAVA_EPSILON)) {
        buryUnder(cell, next, surfaceRock, words);
        height[WATER_LAND_HEIGHT] += next;
        height[WATER_SURFACE_HEIGHT] += next;
        height[WATER_DISPLAY_HEIGHT] += next;
        landAdd += next;
        next = 0.0;
        flows = vec4(0.0);
    }
    if (next <= 0.0)
        heat = 0.0;

    vec2 offset = display.xy + push * TEXTURE_FLOW_RATE * TIMESTEP;
    float shown = next > 0.0 ? height[WATER_LAND_HEIGHT] + next : height[WATER_LAND_HEIGHT] - NO_LAVA_DISPLAY_DEPTH;
    // The depth and the display rows' surface and heat are read beyond the
    // lava passes, so they go where the layout puts them; the rest is the
    // lava's own.
    vec4 lavaRow = vec4(0.0, TIMESTEP > 0.0 ? 0.0 : state.y, state.z, landAdd);
    lavaRow[LAVA_HEIGHT] = next;
    vec4 displayRow = vec4(fract(offset), 0.0, 0.0);
    displayRow[LAVA_DISPLAY_HEIGHT] = shown;
    displayRow[LAVA_TEMPERATURE] = heat;
    imageStore(lava0Out, cell, lavaRow);
    imageStore(lava1Out, cell, flows);
    imageStore(lava2Out, cell, displayRow);
    vec4 queueRow = queued;
    queueRow[LAVA_ADD] = TIMESTEP > 0.0 ? 0.0 : queued[LAVA_ADD];
    imageStore(lava3Out, cell, queueRow);
    imageStore(heightsOut, cell, height);
    imageStore(rockOut, cell, surfaceRock);
    imageStore(rockLayersOut, cell, words);
}
