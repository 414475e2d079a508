#version 450
// Temperature row 1: when autumn and winter start at each cell this year and
// how long they last. All four are fractions of the 360-day year in 16-bit
// channels: a start of s is day 360 s, a length of l lasts 360 l days.
//
// Winter is the stretch of days below 0 degrees: it starts the day the
// temperature falls below freezing. A cell that never freezes has start 0
// and length 0; one that never thaws has start 0 and length 1. Autumn is the
// AUTUMN_DAYS before winter; where there is no winter it ends on day 210
// (WARMEST_DAY + 90), when the temperature falls below the yearly average. A
// cell frozen all year has no autumn. Each year moves the dates of a cell by
// a few days (Perlin noise).
#include "operations/temperature/common.glsl"

layout(binding = 0) uniform sampler2DRect heights; // water row 0
layout(rgba16, binding = 0) writeonly uniform image2DRect seasonsOut;

// Every start falls inside the year, so none is wrapped: winter starts
// between the warmest day and the coldest day after it, give or take
// DATE_NOISE_DAYS (115 to 305), and autumn AUTUMN_DAYS before that or before
// day 210 +- DATE_NOISE_DAYS. A change to these values or to WARMEST_DAY must
// keep that so.
const float AUTUMN_DAYS = 45.0;
const float DATE_NOISE_DAYS = 5.0;

// The season dates of a cell with yearly average `average`, as the four
// channels of row 1; `shift` moves this year's dates of the cell.
vec4 seasonDates(float average, float shift) {
    float variation = max(TEMPERATURE_VARIATION_CELSIUS, 0.0);
    float winterStart = 0.0, winterLength = 0.0;
    float autumnEnd = WARMEST_DAY + 0.25 * DAYS_PER_YEAR;
    bool autumn = true;
    if (average <= -variation) {
        winterLength = DAYS_PER_YEAR;
        autumn = false;
    } else if (average < variation) {
        // Freezing where cos(2 pi (d - WARMEST_DAY) / 360) = -average / variation.
        float halfThaw = acos(-average / variation) * DAYS_PER_YEAR / (2.0 * PI);
        winterStart = WARMEST_DAY + halfThaw + shift;
        winterLength = DAYS_PER_YEAR - 2.0 * halfThaw;
        autumnEnd = winterStart;
    }
    if (winterLength == 0.0)
        autumnEnd += shift;
    float autumnStart = autumn ? autumnEnd - AUTUMN_DAYS : 0.0;
    float autumnLength = autumn ? AUTUMN_DAYS : 0.0;
    return vec4(autumnStart, autumnLength, winterStart, winterLength) / DAYS_PER_YEAR;
}

void main() {
    Column column = currentColumn();
    for (int row = 0; row < ROWS_PER_INVOCATION; ++row) {
        ivec2 cell = cellOf(column, row);
        if (!inside(cell))
            continue;
        vec2 noise = perlinNoise(column, cell.y);
        float average = yearlyAverageCelsius(column, cell.y, texelFetch(heights, cell)[WATER_LAND_HEIGHT], noise.x);
        imageStore(seasonsOut, cell, seasonDates(average, DATE_NOISE_DAYS * noise.y));
    }
}
