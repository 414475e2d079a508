#version 450
// Temperature row 0: the temperature on the current day and the yearly
// average of every cell (encodings in operations/temperature/common.glsl).
#include "operations/temperature/common.glsl"

layout(binding = 0) uniform sampler2DRect heights; // water row 0
layout(rg8, binding = 0) writeonly uniform image2DRect temperatureOut;

uniform int DAY_OF_YEAR;

void main() {
    Column column = currentColumn();
    float wave = seasonalWave(float(DAY_OF_YEAR));
    for (int row = 0; row < ROWS_PER_INVOCATION; ++row) {
        ivec2 cell = cellOf(column, row);
        if (!inside(cell))
            continue;
        float land = texelFetch(heights, cell)[WATER_LAND_HEIGHT];
        float average = yearlyAverageCelsius(column, cell.y, land, perlinNoise(column, cell.y).x);
        vec4 temperature = vec4(0.0);
        temperature[TEMPERATURE_TEMPERATURE] = encodeCelsius(average + wave);
        temperature[TEMPERATURE_YEARLY_AVERAGE] = encodeCelsius(average);
        imageStore(temperatureOut, cell, temperature);
    }
}
