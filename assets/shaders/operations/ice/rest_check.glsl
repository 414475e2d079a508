#version 450
// Before each ice pass: is the ice at rest, so that the pass would write back
// exactly what it reads? A cell is at rest when it holds no ice (thickness,
// sediment and display thickness all +0.0, its sentinel 0, so nothing flows
// in, out or marks its chunk), its display bytes are so low that easing them
// towards 0 rounds back to the same byte, and it is warmer than 0 degrees by
// at least a byte, so no snow can fall whatever the rain and the slope. Any
// cell not at rest marks the record busy; operations/ice/rest_groups.glsl
// then picks the ice pass's work groups.
layout(local_size_x = 8, local_size_y = 8) in;
#include "generated/layer_layout.glsl"

uniform ivec2 DATA_OFFSET;
uniform ivec2 ice_size;

layout(binding = 0) uniform sampler2DRect ice0;
layout(binding = 1) uniform sampler2DRect ice1;
layout(binding = 2) uniform sampler2DRect ice2;
layout(binding = 3) uniform usampler2DRect sentinals;
layout(binding = 4) uniform sampler2DRect temperature; // temperature row 0

// The ice pass's dispatch (x, y, z work groups), then whether a cell was
// found busy this time and whether the last check found the ice at rest.
layout(std430, binding = 0) coherent buffer IceRest {
    uint groups[3];
    uint busy;
    uint settled;
};

// The ice pass eases a display byte b towards 0 as 0.9 b: up to 4 that is
// within 0.4 of b, so it rounds back to b; from 5 on it may not.
const float RESTING_BYTES = 4.0;

bool restingByte(float value) { return round(value * 255.0) <= RESTING_BYTES; }

void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    // Once one cell is busy the answer is known: the rest need not look.
    if (any(greaterThanEqual(cell, ice_size)) || busy != 0u)
        return;
    vec4 row1 = texelFetch(ice1, cell);
    vec4 row2 = texelFetch(ice2, cell);
    bool rest = floatBitsToUint(texelFetch(ice0, cell)[ICE_THICKNESS]) == 0u &&
                floatBitsToUint(row1[ICE_SEDIMENT]) == 0u && floatBitsToUint(row1[ICE_DISPLAY_THICKNESS]) == 0u &&
                restingByte(row2[ICE_SHOWN]) && restingByte(row2[ICE_SNOW_COVER]) &&
                texelFetch(sentinals, cell).x == 0u &&
                round(texelFetch(temperature, cell)[TEMPERATURE_TEMPERATURE] * 255.0) > TEMPERATURE_ZERO_BYTE;
    // Every busy cell writes the same word, so no atomic is needed; the
    // cells that find it written already leave it alone.
    if (!rest && busy == 0u)
        busy = 1u;
}
