#version 450
// Temperature row 0: the temperature on the current day and the yearly
// average of every cell (encodings in operations/temperature/common.glsl).
#include "operations/temperature/common.glsl"

layout(binding = 0) uniform sampler2DRect heights; // water row 0
layout(rg8, binding = 0) writeonly uniform image2DRect temperatureOut;

uniform int DAY_OF_YEAR;

void main() {
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    float land = texelFetch(heights, cell).x;
    float average = yearlyAverageCelsius(cell, land, perlinNoise(cell).x);
    float today = seasonalCelsius(average, float(DAY_OF_YEAR));
    imageStore(temperatureOut, cell, vec4(encodeCelsius(today), encodeCelsius(average), 0.0, 0.0));
}
