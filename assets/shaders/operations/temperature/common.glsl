// What the two temperature passes share: the climate of a cell without the
// day of the year, and the byte encoding of temperatures.
//
// Temperatures in 8-bit channels ("temperature", "yearlyAverage") hold
// (128 + 2 T) / 255 for T degrees Celsius, so a byte b reads (b - 128) x 0.5:
// 128 is 0 degrees, 0 is -64 and 255 is +63.5; colder or warmer clamps.
//
// The year: the calendar's seasons begin at the equinoxes and solstices
// (spring on day 0, summer on day 90, autumn on 180, winter on 270) and the
// land lags the sun by a month, so the warmest day is WARMEST_DAY (120, the
// 31st of summer) and the coldest day 300. At a cell whose yearly average is A
// the temperature on day d is
//     A + TEMPERATURE_VARIATION_CELSIUS x cos(2 pi (d - WARMEST_DAY) / 360),
// so the warmest and coldest days differ by twice the variation, and the
// first day of spring is half the variation below the average.

layout(local_size_x = 8, local_size_y = 8) in;

#include "generated/layer_layout.glsl"

// Each invocation works down a column of ROWS_PER_INVOCATION cells, and what
// the cells of a column share (their place between the corners, their column
// of the Perlin image, the day's wave) is worked out once for all of them:
// per cell those sums cost more than reading and writing the cell. The
// operations dispatch a quarter of the rows (CalculateTemperature's
// rowsPerInvocation must match).
const int ROWS_PER_INVOCATION = 4;

uniform int step_count;
uniform ivec2 DATA_OFFSET;
uniform ivec2 temperature_size;

// Sea-level yearly averages at the corners: x at cell (0, 0), y at
// (width - 1, 0), z at (0, height - 1), w at (width - 1, height - 1).
uniform vec4 TEMPERATURE_SEALEVEL_CELSIUS;
uniform float TEMPERATURE_VARIATION_CELSIUS;
uniform int GAME_YEAR;

layout(binding = 15) uniform sampler2D perlinNoiseTexture;
uniform vec2 perlinNoiseSize;

// Degrees lost per world unit (a metre) of land above the sea: 6.5 per
// kilometre, as the air cools on the way up.
const float LAPSE_RATE_CELSIUS = 0.0065;
// The yearly average wanders this far either side of the rest from place to
// place and from year to year.
const float NOISE_CELSIUS = 1.5;
const float DAYS_PER_YEAR = 360.0;
const float WARMEST_DAY = 120.0;
const float PI = 3.14159265358979;

// The cells of one invocation, top to bottom, and what they share.
struct Column {
    ivec2 first;
    // The sea-level yearly averages where the column meets the top and the
    // bottom row.
    vec2 seaLevelEnds;
    // The column of the Perlin image this year.
    float perlinX;
};

vec2 cornerSpan() { return max(vec2(temperature_size - 1), vec2(1.0)); }

// Each year looks at another part of the Perlin image.
vec2 perlinYearShift() { return vec2(float(GAME_YEAR) * 37.0, float(GAME_YEAR) * 61.0); }

vec2 perlinWrap() { return max(perlinNoiseSize, vec2(1.0)); }

Column currentColumn() {
    Column column;
    column.first = ivec2(gl_GlobalInvocationID.x, gl_GlobalInvocationID.y * uint(ROWS_PER_INVOCATION)) + DATA_OFFSET;
    float t = clamp(float(column.first.x) / cornerSpan().x, 0.0, 1.0);
    column.seaLevelEnds = vec2(mix(TEMPERATURE_SEALEVEL_CELSIUS.x, TEMPERATURE_SEALEVEL_CELSIUS.y, t),
                               mix(TEMPERATURE_SEALEVEL_CELSIUS.z, TEMPERATURE_SEALEVEL_CELSIUS.w, t));
    column.perlinX = mod(float(column.first.x) + perlinYearShift().x, perlinWrap().x);
    return column;
}

ivec2 cellOf(Column column, int row) { return column.first + ivec2(0, row); }

bool inside(ivec2 cell) { return all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, temperature_size)); }

float encodeCelsius(float degrees) {
    return clamp((TEMPERATURE_ZERO_BYTE + degrees / TEMPERATURE_DEGREES_PER_BYTE) / 255.0, 0.0, 1.0);
}

float seaLevelCelsius(Column column, int y) {
    return mix(column.seaLevelEnds.x, column.seaLevelEnds.y, clamp(float(y) / cornerSpan().y, 0.0, 1.0));
}

// The Perlin image at a cell of the column, its first two channels in
// [-1, 1]: a texel per cell, fetched unfiltered (the image is smooth over
// tens of texels already).
vec2 perlinNoise(Column column, int y) {
    float at = mod(float(y) + perlinYearShift().y, perlinWrap().y);
    return texelFetch(perlinNoiseTexture, ivec2(column.perlinX, at), 0).xy * 2.0 - 1.0;
}

// The yearly average of a cell of the column in row y whose land (or sea
// floor) is at `land`, with the cell's Perlin value `noise`.
float yearlyAverageCelsius(Column column, int y, float land, float noise) {
    return seaLevelCelsius(column, y) - LAPSE_RATE_CELSIUS * max(land, 0.0) + NOISE_CELSIUS * noise;
}

// How far the day's temperature is above the yearly average, everywhere.
float seasonalWave(float dayOfYear) {
    return TEMPERATURE_VARIATION_CELSIUS * cos(2.0 * PI * (dayOfYear - WARMEST_DAY) / DAYS_PER_YEAR);
}
