#version 450
// The ice pass, once per simulation step (TIMESTEP 1; 0 refreshes the
// display values and the activation marks and changes no ice).
//
//  - Snow: where the temperature is below 0 and the land no steeper than
//    1 + TEMPERATURE_SLOPE_MULTIPLIER per degree of frost, the rainfall in
//    force falls as snow: ACCUMULATION_RATE x rainfall x
//    RAINFALL_NORMALISED_TO_SIM_CONVERSION x SNOW_PER_WATER per step.
//  - Ablation: above 0 degrees ice melts by ABLATION_RATE x ABLATION_SCALE per
//    degree and step; under lava by LAVA_MELT_RATE per unit of lava depth.
//  - Flow: ice moves to lower neighbours in proportion to its depth and the
//    drop of the ice surface (land plus ice), FLOW_RATE per step, never more
//    than a quarter of the cell's ice each way, so it is conserved.
//  - Erosion: moving ice picks up EROSION per unit moved as sediment (ice
//    row 1 x), up to SEDIMENT_LIMIT per unit of ice; the sediment moves with
//    the ice and stays behind where it melts.
//
// Rows: ice row 0 x the ice depth; row 1 (sediment carried, the ice depth
// again, for the terrain display, which reads this row only); row 2 (shown: eases towards 1 where the ice is deeper than
// DISPLAY_SLOPE_RATIO x the largest height difference to a neighbour, else
// towards 0; fresh snow cover, fading each day). The sentinel ("iceTimestep")
// counts down the passes the cell's display chunk stays marked active: it is
// ACTIVE_PASSES while the cell holds ice and falls by one each step after, so
// the display keeps a chunk while its last ice fades out.
layout(local_size_x = 8, local_size_y = 8) in;
#include "generated/layer_layout.glsl"

uniform int step_count;
uniform ivec2 DATA_OFFSET;
uniform ivec2 ice_size;

uniform bool dayProgressed;
uniform float ACCUMULATION_RATE;
uniform float ABLATION_RATE;
uniform float EROSION;
uniform float DISPLAY_SLOPE_RATIO;
uniform float FLOW_RATE;
uniform float TEMPERATURE_SLOPE_MULTIPLIER;
uniform float TEMPERATURE_VARIATION_CELSIUS;
uniform float SEDIMENT_LIMIT;
uniform float LAVA_MELT_RATE;
uniform bool WRITE_DEBUG;
uniform ivec2 DISPLAY_CHUNK_DIMENSIONS;
uniform float RAINFALL_NORMALISED_TO_SIM_CONVERSION;
uniform float TIMESTEP;

layout(binding = 0) uniform sampler2DRect ice0;
layout(binding = 1) uniform sampler2DRect ice1;
layout(binding = 2) uniform sampler2DRect ice2;
layout(binding = 3) uniform usampler2DRect sentinals;
layout(binding = 4) uniform sampler2DRect heights;     // water row 0
layout(binding = 5) uniform sampler2DRect temperature; // temperature row 0
layout(binding = 6) uniform sampler2DRect rainfall;    // rainfall row 2
layout(binding = 7) uniform sampler2DRect rock;        // rockProperties row 0
layout(binding = 8) uniform sampler2DRect lava;        // lava row 0

layout(rgba32f, binding = 0) writeonly uniform image2DRect ice0Out;
layout(rg32f, binding = 1) writeonly uniform image2DRect ice1Out;
layout(rg8, binding = 2) writeonly uniform image2DRect ice2Out;
layout(rg8, binding = 3) writeonly uniform image2DRect activationOut;
layout(r32ui, binding = 4) writeonly uniform uimage2DRect sentinalsOut;
layout(rgba32f, binding = 5) writeonly uniform image2DRect debugOut0;
layout(rgba32f, binding = 6) writeonly uniform image2DRect debugOut1;

// Ice per unit of rain water: snow lies loose.
const float SNOW_PER_WATER = 100.0;
const float ABLATION_SCALE = 0.01;
const float DISPLAY_EASING = 0.1;
const float SNOW_COVER_FADE = 0.9;
const uint ACTIVE_PASSES = 24u;
const float ICE_EPSILON = 1e-5;

const ivec2 NEIGHBOURS[4] = ivec2[4](ivec2(-1, 0), ivec2(1, 0), ivec2(0, -1), ivec2(0, 1));

bool inside(ivec2 cell) { return all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, ice_size)); }

float celsius(float normalised) { return (normalised * 255.0 - 128.0) * 0.5; }

// Ice moving from a cell of ice `depth` and surface `from` to one of surface
// `to`; the same sum on both sides keeps the ice whole.
float movedIce(float depth, float from, float to) {
    float drop = from - to;
    if (drop <= 0.0 || depth <= ICE_EPSILON)
        return 0.0;
    return min(FLOW_RATE * depth * drop, 0.25 * depth) * TIMESTEP;
}

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (!inside(cell))
        return;
    float land = texelFetch(heights, cell)[WATER_LAND_HEIGHT];
    float depth = max(texelFetch(ice0, cell)[ICE_THICKNESS], 0.0);
    float carried = texelFetch(ice1, cell)[ICE_SEDIMENT];
    vec4 shownAndSnow = texelFetch(ice2, cell);
    vec2 look = vec2(shownAndSnow[ICE_SHOWN], shownAndSnow[ICE_SNOW_COVER]);
    float surface = land + depth;
    float degrees = celsius(texelFetch(temperature, cell)[TEMPERATURE_TEMPERATURE]);
    float rain = texelFetch(rainfall, cell)[RAINFALL_TOTAL];
    float lavaDepth = max(texelFetch(lava, cell)[LAVA_HEIGHT], 0.0);

    // Flow first, from the ice as it was, so neighbours agree on every exchange.
    float outflow = 0.0, inflow = 0.0, sedimentIn = 0.0, slope = 0.0, relief = 0.0;
    for (int i = 0; i < 4; ++i) {
        ivec2 other = cell + NEIGHBOURS[i];
        if (!inside(other))
            continue;
        float otherLand = texelFetch(heights, other)[WATER_LAND_HEIGHT];
        float otherDepth = max(texelFetch(ice0, other)[ICE_THICKNESS], 0.0);
        float otherSurface = otherLand + otherDepth;
        slope = max(slope, abs(land - otherLand));
        relief = max(relief, abs(surface - otherSurface));
        outflow += movedIce(depth, surface, otherSurface);
        float coming = movedIce(otherDepth, otherSurface, surface);
        inflow += coming;
        if (coming > 0.0)
            sedimentIn += texelFetch(ice1, other)[ICE_SEDIMENT] * coming / otherDepth;
    }
    float sediment = max(carried, 0.0);
    float sedimentOut = depth > ICE_EPSILON ? sediment * outflow / depth : 0.0;
    float next = depth - outflow + inflow;
    sediment = sediment - sedimentOut + sedimentIn;

    float snowSlope = 1.0 + max(-degrees, 0.0) * TEMPERATURE_SLOPE_MULTIPLIER;
    float snow = degrees < 0.0 && slope <= snowSlope
                     ? ACCUMULATION_RATE * rain * RAINFALL_NORMALISED_TO_SIM_CONVERSION * SNOW_PER_WATER
                     : 0.0;
    float melt = ABLATION_RATE * ABLATION_SCALE * max(degrees, 0.0) + LAVA_MELT_RATE * lavaDepth;
    next = max(next + TIMESTEP * (snow - melt), 0.0);
    if (next <= ICE_EPSILON)
        next = 0.0;

    float pickedUp = EROSION * outflow;
    sediment = clamp(sediment + pickedUp, 0.0, SEDIMENT_LIMIT * next);

    float shown = next > DISPLAY_SLOPE_RATIO * relief && next > 0.0 ? 1.0 : 0.0;
    look.x = mix(look.x, shown, DISPLAY_EASING);
    look.y = TIMESTEP > 0.0 && snow > 0.0 ? 1.0 : (dayProgressed ? look.y * SNOW_COVER_FADE : look.y);

    uint activeFor = texelFetch(sentinals, cell).x;
    if (next > 0.0)
        activeFor = ACTIVE_PASSES;
    else if (TIMESTEP > 0.0 && activeFor > 0u)
        activeFor -= 1u;
    if (activeFor > 0u)
        imageStore(activationOut, cell / max(DISPLAY_CHUNK_DIMENSIONS, ivec2(1)), vec4(1.0, 0.0, 0.0, 0.0));

    vec4 row0 = texelFetch(ice0, cell);
    row0[ICE_THICKNESS] = next;
    vec4 row1 = vec4(0.0);
    row1[ICE_SEDIMENT] = sediment;
    row1[ICE_DISPLAY_THICKNESS] = next;
    vec4 row2 = vec4(0.0);
    row2[ICE_SHOWN] = look.x;
    row2[ICE_SNOW_COVER] = look.y;
    imageStore(ice0Out, cell, row0);
    imageStore(ice1Out, cell, row1);
    imageStore(ice2Out, cell, row2);
    imageStore(sentinalsOut, cell, uvec4(activeFor));
    if (WRITE_DEBUG) {
        imageStore(debugOut0, cell, vec4(next, degrees, snowSlope, slope));
        imageStore(debugOut1, cell, vec4(sediment, snow, melt, outflow));
    }
}
