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

ivec2 currentCell() { return ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET; }

bool inside(ivec2 cell) { return all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, temperature_size)); }

float encodeCelsius(float degrees) { return clamp((128.0 + 2.0 * degrees) / 255.0, 0.0, 1.0); }

float seaLevelCelsius(ivec2 cell) {
    vec2 span = max(vec2(temperature_size - 1), vec2(1.0));
    vec2 t = clamp(vec2(cell) / span, 0.0, 1.0);
    float top = mix(TEMPERATURE_SEALEVEL_CELSIUS.x, TEMPERATURE_SEALEVEL_CELSIUS.y, t.x);
    float bottom = mix(TEMPERATURE_SEALEVEL_CELSIUS.z, TEMPERATURE_SEALEVEL_CELSIUS.w, t.x);
    return mix(top, bottom, t.y);
}

// The Perlin image at the cell, its first two channels in [-1, 1]: a texel
// per cell, fetched unfiltered (the image is smooth over tens of texels
// already); each year looks at another part of the image.
vec2 perlinNoise(ivec2 cell) {
    vec2 at = mod(vec2(cell) + vec2(float(GAME_YEAR) * 37.0, float(GAME_YEAR) * 61.0), max(perlinNoiseSize, vec2(1.0)));
    return texelFetch(perlinNoiseTexture, ivec2(at), 0).xy * 2.0 - 1.0;
}

// The yearly average of a cell whose land (or sea floor) is at `land`, with
// the cell's Perlin value `noise`.
float yearlyAverageCelsius(ivec2 cell, float land, float noise) {
    return seaLevelCelsius(cell) - LAPSE_RATE_CELSIUS * max(land, 0.0) + NOISE_CELSIUS * noise;
}

float seasonalCelsius(float average, float dayOfYear) {
    return average + TEMPERATURE_VARIATION_CELSIUS * cos(2.0 * PI * (dayOfYear - WARMEST_DAY) / DAYS_PER_YEAR);
}
